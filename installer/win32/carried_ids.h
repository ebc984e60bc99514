/* Resource ids of the files the installer carries; shared by the resource
   script and the code that unpacks them. */
#pragma once

#define PELVANE_CARRIED_EXECUTABLE 101
#define PELVANE_CARRIED_SCRIPT 102
