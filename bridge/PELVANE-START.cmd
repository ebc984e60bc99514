@echo off
rem Starts the bridge from the folder that holds this script.
cd /d "%~dp0"
start "" "%~dp0Pelvane.exe"
