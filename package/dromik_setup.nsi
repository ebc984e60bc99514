; The per-user setup package of the Dromik desktop client.
;
; The build defines (package/CMakeLists.txt): PRODUCT_NAME, PUBLISHER,
; IDENTIFIER, VERSION_TEXT, FILE_VERSION (four numbers), CLIENT_EXE (the built
; client), CLIENT_EXE_NAME, RUNTIME_CHECK_EXE (the client's runtime lookup as
; a program of its own), SERVICE_ORIGIN (the web application's address, for
; the list entry), ICON, SIDE_BITMAP (the last page's picture) and OUTFILE;
; for a release, optionally: BOOTSTRAPPER (the WebView2 runtime's bootstrapper,
; run when the runtime is missing) with BOOTSTRAPPER_SECONDS (how long to wait
; for it), and SIGN_SCRIPT (signs the uninstaller and the package, taking
; its settings from the environment: cmake/sign.sh).
;
; Exit status, for administrators who run it with /S:
;   0 installed (or removed)
;   1 cancelled by the user
;   2 failed for another reason
;   3 the client is running and was not closed
;   4 the install folder cannot be made or written
;   5 the install folder lies in the client's browsing-data folder
;   6 another setup or uninstall of the client is running
;   7 the client is installed in another folder, which /D= does not name
;   8 /D= names no local absolute folder (see InstallFolderGiven)
;   9 installed, but the WebView2 runtime is missing and the carried
;     bootstrapper did not install it (only a package that carries one)
;
; Options, before /D=: /DESKTOPSHORTCUT also puts a shortcut on the desktop
; (the last page offers it, unticked); the uninstaller's /DELETEDATA also
; deletes the browsing data (sign-in, cookies; its page offers it, unticked).

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
; A file that cannot be written stops the install; it is never skipped.
AllowSkipFiles off
; The package's bytes depend on what it carries, not on when that was built:
; the files it installs get the time of the install.
SetDateSave off
; Its pages are drawn for the display's scaling, not stretched.
ManifestDPIAware true

!ifdef SIGN_SCRIPT
  !uninstfinalize '"${SIGN_SCRIPT}" "%1"' = 0
  !finalize '"${SIGN_SCRIPT}" "%1"' = 0
!endif

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WordFunc.nsh
!include nsDialogs.nsh

!define EXIT_CANCELLED 1
!define EXIT_RUNNING 3
!define EXIT_FOLDER 4
!define EXIT_DATA_FOLDER 5
!define EXIT_BUSY 6
!define EXIT_ELSEWHERE 7
!define EXIT_BAD_FOLDER 8
!define EXIT_NO_RUNTIME 9

; One setup or uninstall at a time, per user session.
!define MUTEX "Local\${IDENTIFIER}.setup"
!define RUNTIME_DOWNLOAD "https://developer.microsoft.com/microsoft-edge/webview2/"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${IDENTIFIER}"
!define UNINSTALLER "uninstall.exe"
; The copy of the uninstaller that takes away the uninstaller's own file
; after an uninstall run in place (see un.RemoveOwnFile).
!define FINISHER "$TEMP\${IDENTIFIER}.uninstall.exe"
; The right to wait for a process's end.
!define PROCESS_SYNCHRONIZE 0x00100000
!define SHORTCUT "$SMPROGRAMS\${PRODUCT_NAME}.lnk"
!define DESKTOP_SHORTCUT "$DESKTOP\${PRODUCT_NAME}.lnk"
; The client's browsing data (sign-in, cookies), which stays unless the user
; asks for it to go.
!if "${IDENTIFIER}" == ""
  !error "IDENTIFIER must name the client's data folder"
!endif
!define DATA_FOLDER "$LOCALAPPDATA\${IDENTIFIER}"
; The new program is written beside the old one under this name, and swapped
; in only once it is whole and the old one is free.
!define STAGED "${CLIENT_EXE_NAME}.new"

Name "${PRODUCT_NAME}"
OutFile "${OUTFILE}"
; An upgrade goes where the last install went.
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT_NAME}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT_NAME} ${VERSION_TEXT}"
ShowInstDetails nevershow
ShowUninstDetails nevershow
; The client is small; NSIS would write its size as "894.0 Кбайт".
SpaceTexts none

VIProductVersion "${FILE_VERSION}"
VIFileVersion "${FILE_VERSION}"
VIAddVersionKey /LANG=1049 "ProductName" "${PRODUCT_NAME}"
VIAddVersionKey /LANG=1049 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1049 "FileDescription" "Установка ${PRODUCT_NAME}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION_TEXT}"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION_TEXT}"
VIAddVersionKey /LANG=1049 "LegalCopyright" "${PUBLISHER}"

Var runtime_found  ; 1 when the installed client will find a WebView2 runtime
Var finish_text  ; what the last page says
Var delete_data  ; 1 when the uninstall also deletes the browsing data
Var delete_data_box  ; its box on the uninstall page

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEFINISHPAGE_BITMAP "${SIDE_BITMAP}"

!define MUI_PAGE_CUSTOMFUNCTION_PRE DirectoryPre
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
; The texts of the stock pages that NSIS's Russian words do not say as we do.
!define MUI_DIRECTORYPAGE_TEXT_TOP "${PRODUCT_NAME} будет установлен в эту папку. Чтобы выбрать другую, нажмите «Обзор». Чтобы начать установку, нажмите «Установить»."
!insertmacro MUI_PAGE_DIRECTORY
!define MUI_PAGE_HEADER_TEXT "Установка"
!define MUI_PAGE_HEADER_SUBTEXT "Подождите, идёт установка ${PRODUCT_NAME}…"
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\${CLIENT_EXE_NAME}"
!define MUI_FINISHPAGE_TEXT "$finish_text"
!define MUI_FINISHPAGE_SHOWREADME ""
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Создать ярлык на рабочем столе"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION MakeDesktopShortcut
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishShow
!insertmacro MUI_PAGE_FINISH

UninstPage custom un.ConfirmCreate un.ConfirmLeave
!define MUI_PAGE_HEADER_SUBTEXT "Подождите, идёт удаление ${PRODUCT_NAME}…"
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Russian"

Var created_top  ; the outermost folder this run created, or empty

; Ends this run with EXIT_BUSY when another setup or uninstall runs: two at
; once would write the same files and entry.
!macro ONLY_ONE un
Function ${un}OnlyOne
  System::Call 'kernel32::CreateMutexW(p 0, i 0, w "${MUTEX}") p .r0 ?e'
  Pop $1
  ${If} $0 == 0
  ${OrIf} $1 == 183  ; ERROR_ALREADY_EXISTS
    MessageBox MB_OK|MB_ICONEXCLAMATION "Установка или удаление ${PRODUCT_NAME} уже идёт. Дождитесь, пока оно закончится, и повторите попытку." /SD IDOK
    SetErrorLevel ${EXIT_BUSY}
    Quit
  ${EndIf}
FunctionEnd
!macroend
!insertmacro ONLY_ONE ""
!insertmacro ONLY_ONE "un."

; The folder /D= names, exactly as the command line gives it, in $R0; empty
; without /D=. NSIS takes everything after the first " /D=" and drops what it
; cannot use, silently: it is read here to be checked first. A quoted
; "/D=...", as PowerShell passes a folder with a space, is one NSIS does not
; see at all: it comes back with its opening quote, to be refused.
Function InstallFolderGiven
  System::Call 'kernel32::GetCommandLineW() w .R1'
  StrCpy $R0 ""
  StrLen $R2 $R1
  StrCpy $R3 0
  ${DoWhile} $R3 < $R2
    StrCpy $R4 $R1 4 $R3
    ${If} $R4 S== " /D="
      IntOp $R3 $R3 + 4
      StrCpy $R0 $R1 "" $R3
      Return
    ${EndIf}
    StrCpy $R4 $R1 5 $R3
    ${If} $R4 S== ' "/D='
      IntOp $R3 $R3 + 5
      StrCpy $R0 $R1 "" $R3
      StrCpy $R0 '"$R0'
      Return
    ${EndIf}
    IntOp $R3 $R3 + 1
  ${Loop}
FunctionEnd

; Error flag set unless $R0 is a local absolute folder: a drive that exists,
; ":\", then at least one character, none of them one that Windows refuses
; in a name (< > : " / | ? * or a control character). No quotes: NSIS would
; keep them as part of the name.
Function CheckFolderGiven
  ClearErrors
  StrLen $R2 $R0
  StrCpy $R3 $R0 2 1
  ${If} $R2 < 4
  ${OrIf} $R3 != ":\"
    SetErrors
    Return
  ${EndIf}
  StrCpy $R3 $R0 1
  System::Call 'kernel32::GetDriveTypeW(w "$R3:\") i .R4'
  ${If} $R4 <= 1  ; DRIVE_UNKNOWN, DRIVE_NO_ROOT_DIR
    SetErrors
    Return
  ${EndIf}
  StrCpy $R3 3
  ${DoWhile} $R3 < $R2
    StrCpy $R4 $R0 1 $R3
    ${If} $R4 == "<"
    ${OrIf} $R4 == ">"
    ${OrIf} $R4 == ":"
    ${OrIf} $R4 == '"'
    ${OrIf} $R4 == "/"
    ${OrIf} $R4 == "|"
    ${OrIf} $R4 == "?"
    ${OrIf} $R4 == "*"
      SetErrors
      Return
    ${EndIf}
    System::Call "*(&w1 R4)i.R5"
    System::Call "*$R5(&i2 .R6)"
    System::Free $R5
    ${If} $R6 < 32
      SetErrors
      Return
    ${EndIf}
    IntOp $R3 $R3 + 1
  ${Loop}
FunctionEnd

Function .onInit
  Call OnlyOne
  Delete "${FINISHER}"
  Call InstallFolderGiven
  ${If} $R0 != ""
    Call CheckFolderGiven
    ${If} ${Errors}
      MessageBox MB_OK|MB_ICONSTOP "Папка «$R0» из ключа /D= не подходит. Укажите полный путь к папке на диске этого компьютера, например /D=C:\Программы\${PRODUCT_NAME}, без кавычек." /SD IDOK
      SetErrorLevel ${EXIT_BAD_FOLDER}
      Quit
    ${EndIf}
  ${EndIf}
FunctionEnd

Function un.onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/FINISH=" $2
  ${IfNot} ${Errors}
    Call un.Finish
    Quit
  ${EndIf}
  Call un.OnlyOne
  Delete "${FINISHER}"
  StrCpy $delete_data 0
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/DELETEDATA" $1
  ${IfNot} ${Errors}
    StrCpy $delete_data 1
  ${EndIf}
FunctionEnd

; Fails (error flag set) when $INSTDIR lies in the browsing-data folder, which
; no install may write into or an uninstall later empty.
Function CheckNotDataFolder
  ClearErrors
  StrCpy $0 "$LOCALAPPDATA\${IDENTIFIER}"
  StrLen $1 $0
  StrCpy $2 $INSTDIR $1
  StrCpy $3 $INSTDIR 1 $1
  ${If} $2 == $0
    ${If} $3 == ""
    ${OrIf} $3 == "\"
      SetErrors
    ${EndIf}
  ${EndIf}
FunctionEnd

; Makes $INSTDIR and checks that a file can be written in it, remembering the
; outermost folder it made so that a failure can take them all back. Error
; flag set on failure, with nothing left behind.
Function MakeWritableFolder
  StrCpy $created_top ""
  StrCpy $0 $INSTDIR
  ${Do}
    ${If} ${FileExists} "$0\*.*"
      ${Break}
    ${EndIf}
    StrCpy $created_top $0
    ${GetParent} $0 $0
  ${LoopUntil} $0 == ""
  ClearErrors
  CreateDirectory $INSTDIR
  ${IfNot} ${Errors}
    FileOpen $1 "$INSTDIR\${STAGED}" w
    ${IfNot} ${Errors}
      FileClose $1
      Delete "$INSTDIR\${STAGED}"
      Return
    ${EndIf}
  ${EndIf}
  Call RemoveCreatedFolders
  SetErrors
FunctionEnd

; Removes, innermost first, the folders this run made; only empty ones go.
Function RemoveCreatedFolders
  ${If} $created_top == ""
    Return
  ${EndIf}
  StrCpy $0 $INSTDIR
  ${Do}
    RMDir $0
    ${If} $0 == $created_top
      ${Break}
    ${EndIf}
    ${GetParent} $0 $0
  ${LoopUntil} $0 == ""
  StrCpy $created_top ""
FunctionEnd

; Fails (error flag set, the other folder in $0) when the client is
; installed in a folder other than $INSTDIR: an install there would leave two
; copies, the older one without an entry.
Function CheckNotElsewhere
  ClearErrors
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ClearErrors
  ${If} $0 != ""
  ${AndIf} $0 != $INSTDIR
  ${AndIf} ${FileExists} "$0\${CLIENT_EXE_NAME}"
    SetErrors
  ${EndIf}
FunctionEnd

Function FolderElsewhere
  MessageBox MB_OK|MB_ICONSTOP "${PRODUCT_NAME} уже установлен в папку «$0». Чтобы установить его в другую папку, сначала удалите его." /SD IDOK
FunctionEnd

Function FolderRefused
  MessageBox MB_OK|MB_ICONSTOP "В папке «$INSTDIR» ${PRODUCT_NAME} хранит свои данные: вход и файлы cookie. Выберите для программы другую папку." /SD IDOK
FunctionEnd

Function FolderUnwritable
  MessageBox MB_OK|MB_ICONSTOP "Не удалось создать папку «$INSTDIR» или записать в неё файл. Выберите другую папку." /SD IDOK
FunctionEnd

; The same, met where no folder page follows (an upgrade keeps its folder).
Function FolderUnwritableNow
  MessageBox MB_OK|MB_ICONSTOP "Не удалось записать в папку «$INSTDIR». Проверьте, что в неё можно записывать, и запустите установку снова. Ничего не изменено." /SD IDOK
FunctionEnd

; Interactively, an install over an installed copy says what is installed and
; what will happen, and can be cancelled (EXIT_CANCELLED); a downgrade is said
; plainly and is not the default answer.
Function ConfirmReplace
  ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "DisplayVersion"
  ${If} $1 == ""
    StrCpy $1 "неизвестной версии"
  ${EndIf}
  ${VersionCompare} "$1" "${VERSION_TEXT}" $2
  ${If} $2 == 1
    MessageBox MB_OKCANCEL|MB_ICONEXCLAMATION|MB_DEFBUTTON2 "Сейчас установлена более новая версия ${PRODUCT_NAME}: $1. Она будет заменена более старой версией ${VERSION_TEXT}; данные входа сохранятся.$\r$\n$\r$\nЗаменить новую версию старой?" IDOK replace
  ${ElseIf} $2 == 0
    MessageBox MB_OKCANCEL|MB_ICONQUESTION "${PRODUCT_NAME} ${VERSION_TEXT} уже установлен в папку «$INSTDIR». Он будет установлен заново; данные входа сохранятся." IDOK replace
  ${Else}
    MessageBox MB_OKCANCEL|MB_ICONQUESTION "Сейчас установлен ${PRODUCT_NAME} $1. Он будет обновлён до версии ${VERSION_TEXT} в той же папке «$INSTDIR»; данные входа сохранятся." IDOK replace
  ${EndIf}
  SetErrorLevel ${EXIT_CANCELLED}
  Quit
  replace:
FunctionEnd

; An upgrade replaces the installed copy where it is: another folder would
; leave that copy behind, with an uninstaller that removes the new entry.
Function DirectoryPre
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$INSTDIR\${CLIENT_EXE_NAME}"
    Call ConfirmReplace
    Abort
  ${EndIf}
FunctionEnd

; The directory page lets the user pick again instead of failing the install.
Function DirectoryLeave
  Call CheckNotDataFolder
  ${If} ${Errors}
    Call FolderRefused
    Abort
  ${EndIf}
  Call MakeWritableFolder
  ${If} ${Errors}
    Call FolderUnwritable
    Abort
  ${EndIf}
  Call RemoveCreatedFolders
FunctionEnd

; The image of a running program cannot be opened for writing: as long as it
; is, the client runs and its folder is left as it is. Interactively the user
; is asked to close it; silently the run fails with EXIT_RUNNING.
!macro WAIT_FOR_CLOSED_CLIENT un what
Function ${un}WaitForClosedClient
  ${Do}
    ${IfNot} ${FileExists} "$INSTDIR\${CLIENT_EXE_NAME}"
      Return
    ${EndIf}
    ; A read-only file cannot be opened for writing either: that attribute
    ; goes first (a copy tool or a restore may have set it), so that only a
    ; running client stops us.
    SetFileAttributes "$INSTDIR\${CLIENT_EXE_NAME}" NORMAL
    ClearErrors
    FileOpen $0 "$INSTDIR\${CLIENT_EXE_NAME}" a
    ${IfNot} ${Errors}
      FileClose $0
      Return
    ${EndIf}
    ${If} ${Silent}
      SetErrors
      Return
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PRODUCT_NAME} сейчас запущен, и ${what} его нельзя. Закройте окно ${PRODUCT_NAME} и повторите попытку; отмена оставит всё как есть." IDRETRY again
    SetErrors
    Return
    again:
  ${Loop}
FunctionEnd
!macroend
!insertmacro WAIT_FOR_CLOSED_CLIENT "" "заменить"
!insertmacro WAIT_FOR_CLOSED_CLIENT "un." "удалить"

; Interactively, the running client is met before anything is removed: a
; cancel there ends the uninstall with nothing done, and says so.
Function un.ConfirmLeave
  ${NSD_GetState} $delete_data_box $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $delete_data 1
  ${Else}
    StrCpy $delete_data 0
  ${EndIf}
  Call un.WaitForClosedClient
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONINFORMATION "Удаление ${PRODUCT_NAME} отменено, ничего не удалено." /SD IDOK
    SetErrorLevel ${EXIT_RUNNING}
    Quit
  ${EndIf}
FunctionEnd

; Removes the empty folders between $INSTDIR and $1, the outermost folder the
; install made, $1 included; nothing unless $1 is $INSTDIR or holds it.
Function un.RemoveCreatedParents
  ${If} $1 == ""
    Return
  ${EndIf}
  StrLen $2 $1
  StrCpy $3 $INSTDIR $2
  StrCpy $4 $INSTDIR 1 $2
  ${If} $3 != $1
    Return
  ${EndIf}
  ${If} $4 != ""
  ${AndIf} $4 != "\"
    Return
  ${EndIf}
  StrCpy $0 $INSTDIR
  ${DoWhile} $0 != $1
    ${GetParent} $0 $0
    ${If} $0 == ""
      Return
    ${EndIf}
    RMDir $0
  ${Loop}
FunctionEnd

; Deletes the uninstaller's own file, then the install folder and the
; folders the install made ($1, see un.RemoveCreatedParents). Run in place,
; as the list entry runs it so that its caller waits for its end, that file
; is the running program and cannot be deleted (NSIS also keeps it open), so
; a copy in the temporary folder is started that finishes the work once this
; run has ended; the next run of the package or of an uninstaller deletes
; that copy. Whether the file went is read from the disk: Wine reports the
; deletion of a running program done and keeps the file.
Function un.RemoveOwnFile
  Delete "$INSTDIR\${UNINSTALLER}"
  ${If} ${FileExists} "$INSTDIR\${UNINSTALLER}"
    System::Call 'kernel32::GetCurrentProcessId() i .r2'
    ClearErrors
    CopyFiles /SILENT "$EXEPATH" "${FINISHER}"
    ${IfNot} ${Errors}
      Exec '"${FINISHER}" /S /FINISH=$2 /CREATED="$1" _?=$INSTDIR'
    ${EndIf}
    Return
  ${EndIf}
  RMDir "$INSTDIR"
  Call un.RemoveCreatedParents
FunctionEnd

; The finishing copy: waits for the uninstaller that started it (the process
; named by /FINISH=) to end, however long its last page stays open, then
; deletes its file and the emptied folders.
Function un.Finish
  ${GetOptions} $0 "/CREATED=" $1
  System::Call 'kernel32::OpenProcess(i ${PROCESS_SYNCHRONIZE}, i 0, i $2) p .r3'
  ${If} $3 P<> 0
    System::Call 'kernel32::WaitForSingleObject(p r3, i -1)'
    System::Call 'kernel32::CloseHandle(p r3)'
  ${EndIf}
  ; The system may hold the file a moment after the process ended.
  ${For} $2 1 50
    Delete "$INSTDIR\${UNINSTALLER}"
    ${IfNot} ${FileExists} "$INSTDIR\${UNINSTALLER}"
      RMDir "$INSTDIR"
      Call un.RemoveCreatedParents
      Return
    ${EndIf}
    Sleep 100
  ${Next}
FunctionEnd

Function MakeDesktopShortcut
  CreateShortcut "${DESKTOP_SHORTCUT}" "$INSTDIR\${CLIENT_EXE_NAME}" "" "$INSTDIR\${CLIENT_EXE_NAME}" 0
FunctionEnd

; The uninstall page: what goes, and, unticked, a box to delete the
; browsing data too.
Function un.ConfirmCreate
  !insertmacro MUI_HEADER_TEXT "Удаление ${PRODUCT_NAME}" "Удаление ${PRODUCT_NAME} с компьютера."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 36u "${PRODUCT_NAME} будет удалён из папки «$INSTDIR». Данные входа и файлы cookie останутся, если не отметить пункт ниже. Чтобы начать удаление, нажмите «Удалить»."
  Pop $0
  ${NSD_CreateCheckbox} 0 48u 100% 12u "Удалить и мои данные ${PRODUCT_NAME}: вход и файлы cookie"
  Pop $delete_data_box
  ${If} $delete_data == 1
    ${NSD_Check} $delete_data_box
  ${EndIf}
  GetDlgItem $0 $HWNDPARENT 1
  SendMessage $0 ${WM_SETTEXT} 0 "STR:&Удалить"
  nsDialogs::Show
FunctionEnd

; The last page offers to start the client only when it can start.
Function FinishShow
  ${If} $runtime_found != 1
    SendMessage $mui.FinishPage.Run ${BM_SETCHECK} ${BST_UNCHECKED} 0
    ShowWindow $mui.FinishPage.Run ${SW_HIDE}
  ${EndIf}
FunctionEnd

; The runtime check's answer, its exit status in $0 right after ExecWait:
; RuntimeAnswer keeps it in $0 ("failed" when it could not run), so that the
; clean-up after it (a Delete that fails sets the error flag too) cannot
; change it; RuntimeAnswered then sets the error flag from it alone.
Function RuntimeAnswer
  ${If} ${Errors}
    StrCpy $0 failed
  ${EndIf}
FunctionEnd
Function RuntimeAnswered
  ClearErrors
  ${If} $0 != 0
    SetErrors
  ${EndIf}
FunctionEnd

; Extracts and runs the client's own lookup (runtime_check.exe, carried but
; not installed) for the installed client, with ARGUMENTS after the client's
; name and folder (none: only look; the bootstrapper and its bound: install
; first), keeps its answer in $0 (RuntimeAnswer) and removes it again.
!macro RunRuntimeCheck ARGUMENTS
  File "/oname=$PLUGINSDIR\runtime_check.exe" "${RUNTIME_CHECK_EXE}"
  ClearErrors
  ExecWait '"$PLUGINSDIR\runtime_check.exe" "${CLIENT_EXE_NAME}" "$INSTDIR"${ARGUMENTS}' $0
  Call RuntimeAnswer
  Delete "$PLUGINSDIR\runtime_check.exe"
!macroend

; Whether the client will find a WebView2 runtime, asked of the client's own
; lookup (runtime_check.exe, carried but not installed) for the installed
; client: error flag set when it finds none, or cannot tell.
Function FindRuntime
  Push $0
  ; A step of the package's own, not one to show.
  SetDetailsPrint none
  InitPluginsDir
  !insertmacro RunRuntimeCheck ""
  SetDetailsPrint lastused
  Call RuntimeAnswered
  Pop $0
FunctionEnd

!ifdef BOOTSTRAPPER
; Runs the carried bootstrapper of the WebView2 runtime silently, waits for it
; at most BOOTSTRAPPER_SECONDS, and asks the client's lookup again: error flag
; set when the installed client will still find no runtime.
Function InstallRuntime
  Push $0
  SetDetailsPrint textonly
  DetailPrint "Установка среды выполнения Microsoft Edge WebView2…"
  SetDetailsPrint none
  InitPluginsDir
  File "/oname=$PLUGINSDIR\MicrosoftEdgeWebview2Setup.exe" "${BOOTSTRAPPER}"
  !insertmacro RunRuntimeCheck ' "$PLUGINSDIR\MicrosoftEdgeWebview2Setup.exe" ${BOOTSTRAPPER_SECONDS}'
  ; A bootstrapper still running past the bound keeps its file.
  Delete "$PLUGINSDIR\MicrosoftEdgeWebview2Setup.exe"
  SetDetailsPrint lastused
  Call RuntimeAnswered
  Pop $0
FunctionEnd
!endif

; FILE on the stack in, its size in bytes out.
Function FileBytes
  Exch $0
  Push $1
  FileOpen $1 $0 r
  FileSeek $1 0 END $0
  FileClose $1
  Pop $1
  Exch $0
FunctionEnd

Function Fail
  Pop $0
  SetErrorLevel $0
  Abort
FunctionEnd

Section
  Call CheckNotElsewhere
  ${If} ${Errors}
    Call FolderElsewhere
    Push ${EXIT_ELSEWHERE}
    Call Fail
  ${EndIf}
  Call CheckNotDataFolder
  ${If} ${Errors}
    Call FolderRefused
    Push ${EXIT_DATA_FOLDER}
    Call Fail
  ${EndIf}
  Call MakeWritableFolder
  ${If} ${Errors}
    Call FolderUnwritableNow
    Push ${EXIT_FOLDER}
    Call Fail
  ${EndIf}

  SetOutPath $INSTDIR
  ${Do}
    Call WaitForClosedClient
    ${If} ${Errors}
      Call RemoveCreatedFolders
      Push ${EXIT_RUNNING}
      Call Fail
    ${EndIf}
    File "/oname=${STAGED}" "${CLIENT_EXE}"
    ; The client may have started since the check: then ask again.
    ClearErrors
    Delete "$INSTDIR\${CLIENT_EXE_NAME}"
    ${IfNot} ${Errors}
      Rename "$INSTDIR\${STAGED}" "$INSTDIR\${CLIENT_EXE_NAME}"
      ${IfNot} ${Errors}
        ${Break}
      ${EndIf}
    ${EndIf}
    Delete "$INSTDIR\${STAGED}"
  ${Loop}

  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\${CLIENT_EXE_NAME}" "" "$INSTDIR\${CLIENT_EXE_NAME}" 0
  ; A desktop shortcut is made when asked for, and kept up to date once made.
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/DESKTOPSHORTCUT" $1
  ${IfNot} ${Errors}
  ${OrIf} ${FileExists} "${DESKTOP_SHORTCUT}"
    Call MakeDesktopShortcut
  ${EndIf}

  ; The size in KiB, rounded up.
  Push "$INSTDIR\${CLIENT_EXE_NAME}"
  Call FileBytes
  Push "$INSTDIR\${UNINSTALLER}"
  Call FileBytes
  Pop $0
  Pop $1
  IntOp $0 $0 + $1
  IntOp $0 $0 + 1023
  IntOp $0 $0 / 1024
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION_TEXT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${CLIENT_EXE_NAME},0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  ; Run in place ("_?=", which must come last): whoever runs these waits
  ; for the uninstall's end and gets its exit status. Without it the
  ; uninstaller would hand over to a copy of itself and end at once with 0.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}" _?=$INSTDIR'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S _?=$INSTDIR'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${SERVICE_ORIGIN}"
  ; The outermost folder the first install made, for the uninstall to take
  ; back once empty; an install into an existing folder keeps what was said.
  ${If} $created_top != ""
    WriteRegStr HKCU "${UNINSTALL_KEY}" "CreatedFolder" $created_top
  ${EndIf}
  ${GetTime} "" "L" $1 $2 $3 $4 $5 $6 $7
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallDate" "$3$2$1"

  StrCpy $runtime_found 1
  Call FindRuntime
  ${If} ${Errors}
    StrCpy $runtime_found 0
  ${EndIf}
!ifdef BOOTSTRAPPER
  ${If} $runtime_found == 0
    Call InstallRuntime
    ${If} ${Errors}
      SetErrorLevel ${EXIT_NO_RUNTIME}
    ${Else}
      StrCpy $runtime_found 1
    ${EndIf}
  ${EndIf}
!endif
  StrCpy $finish_text "${PRODUCT_NAME} установлен на этот компьютер."
  ${If} $runtime_found == 0
    StrCpy $finish_text "${PRODUCT_NAME} установлен на этот компьютер. Запустить его можно будет после установки среды выполнения Microsoft Edge WebView2."
    MessageBox MB_YESNO|MB_ICONINFORMATION "Для работы ${PRODUCT_NAME} нужна среда выполнения Microsoft Edge WebView2, а на этом компьютере её нет.$\r$\n$\r$\nОткрыть страницу, где её можно скачать? Установка ${PRODUCT_NAME} продолжится в любом случае." /SD IDNO IDNO runtime_noted
    ExecShell "open" "${RUNTIME_DOWNLOAD}"
    runtime_noted:
  ${EndIf}
SectionEnd

; Only what the install put there goes: the folder itself only if it is then
; empty, and never the browsing data.
Section "Uninstall"
  Call un.WaitForClosedClient
  ${If} ${Errors}
    SetErrorLevel ${EXIT_RUNNING}
    Abort
  ${EndIf}
  Delete "$INSTDIR\${CLIENT_EXE_NAME}"
  Delete "$INSTDIR\${STAGED}"
  ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "CreatedFolder"
  Call un.RemoveOwnFile
  Delete "${SHORTCUT}"
  Delete "${DESKTOP_SHORTCUT}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ${If} $delete_data == 1
    RMDir /r "${DATA_FOLDER}"
  ${EndIf}
SectionEnd
