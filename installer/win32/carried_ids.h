/* Resource ids of the files the installer carries; shared by the resource
   script and the code that unpacks them. */
#pragma once

/* Macros, not constants: the resource compiler reads this header too.
   NOLINTBEGIN(cppcoreguidelines-macro-usage) */
#define PELVANE_CARRIED_EXECUTABLE 101
#define PELVANE_CARRIED_SCRIPT 102
/* Their modification times: seconds since 1970 (UTC), one line each. */
#define PELVANE_CARRIED_TIMES 103
/* NOLINTEND(cppcoreguidelines-macro-usage) */
