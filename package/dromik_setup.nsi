; The per-user setup package of the Dromik desktop client.
;
; The build defines (package/CMakeLists.txt): PRODUCT_NAME, PUBLISHER,
; IDENTIFIER, VERSION_TEXT, FILE_VERSION (four numbers), CLIENT_EXE (the built
; client), CLIENT_EXE_NAME, RUNTIME_CHECK_EXE (the client's runtime lookup as
; a program of its own), SETUP_CHECK_EXE (its folder and version checks, see
; setup_check.cpp), SERVICE_ORIGIN (the web application's address, for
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
;   8 the install folder is not usable: /D= names no local absolute folder
;     (see InstallFolderGiven) or names a file or a folder below one; or the
;     paths of the files in it would pass MAX_PATH
;   9 installed, but the WebView2 runtime is missing and the carried
;     bootstrapper did not install it (only a package that carries one)
;  10 a switch or argument that is not one of those below (nothing done)
;  11 silent, over a newer installed version, without /ALLOWDOWNGRADE
;
; Switches, whole and in any case, before /D=: /S silent; /DESKTOPSHORTCUT
; also puts a shortcut on the desktop (the last page offers it, unticked);
; /ALLOWDOWNGRADE lets a silent run replace a newer installed version. The
; uninstaller's: /S; /DELETEDATA also deletes the browsing data (sign-in,
; cookies; its page offers it, unticked).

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
!include nsDialogs.nsh

!define EXIT_CANCELLED 1
!define EXIT_RUNNING 3
!define EXIT_FOLDER 4
!define EXIT_DATA_FOLDER 5
!define EXIT_BUSY 6
!define EXIT_ELSEWHERE 7
!define EXIT_BAD_FOLDER 8
!define EXIT_NO_RUNTIME 9
!define EXIT_SWITCH 10
!define EXIT_NEWER 11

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
; The longest name the install writes in its folder (uninstall.exe is
; shorter): every path in it fits within MAX_PATH if that one does.
!define LONGEST_NAME "${STAGED}"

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
Var silent_asked  ; 1 when /S is among the switches
Var desktop_asked  ; 1 with /DESKTOPSHORTCUT
Var downgrade_allowed  ; 1 with /ALLOWDOWNGRADE
Var unknown_switch  ; the first switch not known, or empty
Var check_question  ; setup_check's question and its two arguments (SetupCheck)
Var check_a
Var check_b
Var check_answer  ; its exit status, or "failed" when it could not run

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

; Asks the package's own checks (setup_check.exe, carried by the package and
; by the uninstaller, never installed) $check_question about $check_a and
; $check_b: its exit status in $check_answer, "failed" when it could not run.
; Each argument is quoted with its trailing backslashes doubled, so that it
; reaches setup_check whole (CommandLineToArgvW).
!macro SETUP_CHECK un
Function ${un}CheckArgument
  Exch $R8
  Push $R7
  Push $R6
  StrCpy $R7 $R8
  ${Do}
    StrCpy $R6 $R7 1 -1
    ${If} $R6 != "\"
      ${Break}
    ${EndIf}
    StrCpy $R7 $R7 -1
    StrCpy $R8 "$R8\"
  ${Loop}
  Pop $R6
  Pop $R7
  Exch $R8
FunctionEnd
Function ${un}SetupCheck
  Push $R0
  Push $R1
  Push $0
  Push $check_a
  Call ${un}CheckArgument
  Pop $R0
  Push $check_b
  Call ${un}CheckArgument
  Pop $R1
  InitPluginsDir
  ${IfNot} ${FileExists} "$PLUGINSDIR\setup_check.exe"
    SetDetailsPrint none
    File "/oname=$PLUGINSDIR\setup_check.exe" "${SETUP_CHECK_EXE}"
    SetDetailsPrint lastused
  ${EndIf}
  ClearErrors
  ExecWait '"$PLUGINSDIR\setup_check.exe" $check_question "$R0" "$R1"' $0
  ${If} ${Errors}
    StrCpy $0 failed
  ${EndIf}
  StrCpy $check_answer $0
  ClearErrors
  Pop $0
  Pop $R1
  Pop $R0
FunctionEnd
!macroend
!insertmacro SETUP_CHECK ""
!insertmacro SETUP_CHECK "un."

; Reads the switches in $R0, one at a time, separated by spaces (one inside
; quotes belongs to the switch), handing each to ${un}KnownSwitch in $R4; the
; first it does not know goes to $unknown_switch. All are read, so that a /S
; after an unknown switch still keeps the run silent.
!macro READ_SWITCHES un
Function ${un}ReadSwitches
  StrCpy $unknown_switch ""
  StrLen $R5 $R0
  StrCpy $R6 0  ; where it reads
  StrCpy $R7 0  ; 1 inside quotes
  StrCpy $R4 ""  ; the switch so far
  ${DoWhile} $R6 <= $R5
    StrCpy $R8 $R0 1 $R6
    StrCpy $R9 0  ; 1 at the end of a switch
    ${If} $R8 == ""
      StrCpy $R9 1
    ${ElseIf} $R8 == " "
    ${AndIf} $R7 == 0
      StrCpy $R9 1
    ${EndIf}
    ${If} $R9 == 1
      ${If} $R4 != ""
        Call ${un}KnownSwitch
        ${If} ${Errors}
        ${AndIf} $unknown_switch == ""
          StrCpy $unknown_switch $R4
        ${EndIf}
      ${EndIf}
      StrCpy $R4 ""
    ${Else}
      ${If} $R8 == '"'
        IntOp $R7 1 - $R7
      ${EndIf}
      StrCpy $R4 "$R4$R8"
    ${EndIf}
    IntOp $R6 $R6 + 1
  ${Loop}
  ClearErrors
FunctionEnd
!macroend

; The package's switches (NSIS's == ignores case), noted; error flag set for
; any other.
Function KnownSwitch
  ClearErrors
  ${If} $R4 == "/S"
    StrCpy $silent_asked 1
  ${ElseIf} $R4 == "/DESKTOPSHORTCUT"
    StrCpy $desktop_asked 1
  ${ElseIf} $R4 == "/ALLOWDOWNGRADE"
    StrCpy $downgrade_allowed 1
  ${Else}
    SetErrors
  ${EndIf}
FunctionEnd
!insertmacro READ_SWITCHES ""

; The uninstaller's, and those its finishing copy is started with.
Function un.KnownSwitch
  ClearErrors
  StrCpy $R2 $R4 8
  StrCpy $R3 $R4 9
  ${If} $R4 == "/S"
    StrCpy $silent_asked 1
  ${ElseIf} $R4 == "/DELETEDATA"
    StrCpy $delete_data 1
  ${ElseIf} $R2 == "/FINISH="
  ${ElseIf} $R3 == "/CREATED="
  ${Else}
    SetErrors
  ${EndIf}
FunctionEnd
!insertmacro READ_SWITCHES "un."

; Silent exactly when /S is among the switches, whatever NSIS made of them.
!macro SILENT_AS_ASKED
  ${If} $silent_asked == 1
    SetSilent silent
  ${Else}
    SetSilent normal
  ${EndIf}
!macroend

; The command line after the program's name, split where the install
; folder starts: the switches before it in $R9, the folder /D= names in $R0
; (empty without /D=), both exactly as they stand; $R2 1 when the command
; line is too long for NSIS to read whole (NSIS_MAX_STRLEN), else 0. NSIS
; takes everything after the first " /D=" and drops what it cannot use,
; silently: it is read here to be checked first. " /d=" counts as " /D=",
; as any switch is read regardless of case. A quoted "/D=...", as
; PowerShell passes a folder with a space, is one NSIS does not see at all:
; it comes back with its opening quote, to be refused.
Function InstallFolderGiven
  System::Call 'kernel32::GetCommandLineW() p .R1'
  System::Call 'kernel32::lstrlenW(p R1) i .R2'
  ${If} $R2 < ${NSIS_MAX_STRLEN}
    StrCpy $R2 0
  ${Else}
    StrCpy $R2 1
  ${EndIf}
  System::Call 'kernel32::GetCommandLineW() w .R1'
  ; The program's name, quoted or up to the first space, as NSIS skips it.
  StrCpy $R3 0
  StrCpy $R5 " "
  StrCpy $R4 $R1 1
  ${If} $R4 == '"'
    StrCpy $R3 1
    StrCpy $R5 '"'
  ${EndIf}
  ${Do}
    StrCpy $R4 $R1 1 $R3
    ${If} $R4 == ""
      ${Break}
    ${EndIf}
    IntOp $R3 $R3 + 1
  ${LoopUntil} $R4 == $R5
  ${If} $R5 == '"'
    StrCpy $R1 $R1 "" $R3
  ${Else}
    IntOp $R3 $R3 - 1
    StrCpy $R1 $R1 "" $R3
  ${EndIf}
  StrCpy $R0 ""
  StrCpy $R9 $R1
  StrLen $R6 $R1
  StrCpy $R3 0
  ${DoWhile} $R3 < $R6
    StrCpy $R4 $R1 4 $R3
    ${If} $R4 == " /D="
      StrCpy $R9 $R1 $R3
      IntOp $R3 $R3 + 4
      StrCpy $R0 $R1 "" $R3
      Return
    ${EndIf}
    StrCpy $R4 $R1 5 $R3
    ${If} $R4 == ' "/D='
      StrCpy $R9 $R1 $R3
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

; $INSTDIR as Windows spells it in full ("." and ".." gone, "/" made "\",
; no "\" at the end); error flag set when it cannot, or it is a drive's root.
Function FullFolder
  ClearErrors
  System::Call 'kernel32::GetFullPathNameW(w "$INSTDIR", i ${NSIS_MAX_STRLEN}, w .R1, p 0) i .R2'
  ${If} $R2 == 0
  ${OrIf} $R2 >= ${NSIS_MAX_STRLEN}
    SetErrors
    Return
  ${EndIf}
  ${Do}
    StrCpy $R3 $R1 1 -1
    StrLen $R2 $R1
    ${If} $R3 != "\"
    ${OrIf} $R2 <= 3
      ${Break}
    ${EndIf}
    StrCpy $R1 $R1 -1
  ${Loop}
  StrLen $R2 $R1
  ${If} $R2 <= 3
    SetErrors
    Return
  ${EndIf}
  StrCpy $INSTDIR $R1
FunctionEnd

; Whether $INSTDIR can be made and written, asked of setup_check: its answer
; in $check_answer (0 usable, 4 a file stands in its place or above it, 5 its
; files' paths would pass MAX_PATH; anything else: it cannot tell).
Function AskFolderUsable
  StrCpy $check_question folder-usable
  StrCpy $check_a $INSTDIR
  StrCpy $check_b "${LONGEST_NAME}"
  Call SetupCheck
FunctionEnd

Function FolderTooLong
  MessageBox MB_OK|MB_ICONSTOP "Путь к папке «$INSTDIR» слишком длинный: пути к файлам ${PRODUCT_NAME} в ней были бы длиннее 260 знаков, которые допускает Windows. Выберите папку с путём покороче." /SD IDOK
FunctionEnd

Function .onInit
  ; The switches first: a run that misreads one would not be what was asked
  ; for, and a deployment tool's /s must not leave the pages waiting.
  Call InstallFolderGiven
  Push $R2
  Push $R0
  StrCpy $R0 $R9
  Call ReadSwitches
  Pop $R0
  Pop $R2
  !insertmacro SILENT_AS_ASKED
  ${If} $R2 == 1
  ${AndIf} $R0 != ""
    StrCpy $R0 "$R0…"
    MessageBox MB_OK|MB_ICONSTOP "Папка «$R0» из ключа /D= не подходит: такой длинный путь Windows не примет. Укажите папку с путём покороче." /SD IDOK
    SetErrorLevel ${EXIT_BAD_FOLDER}
    Quit
  ${EndIf}
  ${If} $R2 == 1
  ${OrIf} $unknown_switch != ""
    ${If} $unknown_switch == ""
      StrCpy $unknown_switch "$R9…"
    ${EndIf}
    MessageBox MB_OK|MB_ICONSTOP "Программа установки ${PRODUCT_NAME} не знает ключа «$unknown_switch» и ничего не изменила. Её ключи: /S, /DESKTOPSHORTCUT, /ALLOWDOWNGRADE и последним /D=папка." /SD IDOK
    SetErrorLevel ${EXIT_SWITCH}
    Quit
  ${EndIf}
  Call OnlyOne
  Delete "${FINISHER}"
  ${If} $R0 != ""
    StrCpy $INSTDIR $R0
    ; ${Errors} clears the flag it tests.
    Call CheckFolderGiven
    StrCpy $R1 0
    ${If} ${Errors}
      StrCpy $R1 1
    ${Else}
      Call FullFolder
      ${If} ${Errors}
        StrCpy $R1 1
      ${EndIf}
    ${EndIf}
    ${If} $R1 == 1
      MessageBox MB_OK|MB_ICONSTOP "Папка «$R0» из ключа /D= не подходит. Укажите полный путь к папке на диске этого компьютера, например /D=C:\Программы\${PRODUCT_NAME}, без кавычек." /SD IDOK
      SetErrorLevel ${EXIT_BAD_FOLDER}
      Quit
    ${EndIf}
    Call AskFolderUsable
    ${If} $check_answer == 5
      Call FolderTooLong
    ${ElseIf} $check_answer != 0
      MessageBox MB_OK|MB_ICONSTOP "Папка «$R0» из ключа /D= не подходит: на её месте или на месте папки над ней находится файл. Укажите другую папку." /SD IDOK
    ${EndIf}
    ${If} $check_answer != 0
      SetErrorLevel ${EXIT_BAD_FOLDER}
      Quit
    ${EndIf}
  ${EndIf}
FunctionEnd

Function un.onInit
  StrCpy $delete_data 0
  ${GetParameters} $R0
  Call un.ReadSwitches
  !insertmacro SILENT_AS_ASKED
  ${If} $unknown_switch != ""
    MessageBox MB_OK|MB_ICONSTOP "Программа удаления ${PRODUCT_NAME} не знает ключа «$unknown_switch» и ничего не удалила. Её ключи: /S и /DELETEDATA." /SD IDOK
    SetErrorLevel ${EXIT_SWITCH}
    Quit
  ${EndIf}
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/FINISH=" $2
  ${IfNot} ${Errors}
    Call un.Finish
    Quit
  ${EndIf}
  Call un.OnlyOne
  Delete "${FINISHER}"
FunctionEnd

; Fails (error flag set) when $INSTDIR lies in the browsing-data folder, which
; no install may write into or an uninstall later empty, however either is
; spelt; and when that cannot be told.
Function CheckNotDataFolder
  StrCpy $check_question folder-inside
  StrCpy $check_a $INSTDIR
  StrCpy $check_b "${DATA_FOLDER}"
  Call SetupCheck
  ClearErrors
  ${If} $check_answer != 1
    SetErrors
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
; installed in a folder other than $INSTDIR, however either is spelt, or
; when that cannot be told: an install there would leave two copies, the
; older one without an entry.
Function CheckNotElsewhere
  ClearErrors
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ClearErrors
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\${CLIENT_EXE_NAME}"
    StrCpy $check_question same-folder
    StrCpy $check_a $0
    StrCpy $check_b $INSTDIR
    Call SetupCheck
    ClearErrors
    ${If} $check_answer != 0
      SetErrors
    ${EndIf}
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

; The installed version, in $1 ("неизвестной версии" when none is recorded),
; against this package's by Semantic Versioning: setup_check's answer in
; $check_answer (10 older, 11 the same, 12 newer, 13 no version).
Function AskInstalledVersion
  ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "DisplayVersion"
  StrCpy $check_question version-order
  StrCpy $check_a $1
  StrCpy $check_b "${VERSION_TEXT}"
  Call SetupCheck
  ${If} $1 == ""
    StrCpy $1 "неизвестной версии"
  ${EndIf}
FunctionEnd

; Interactively, an install over an installed copy says what is installed and
; what will happen, and can be cancelled (EXIT_CANCELLED); a downgrade is said
; plainly and is not the default answer.
Function ConfirmReplace
  Call AskInstalledVersion
  ${If} $check_answer == 12
    MessageBox MB_OKCANCEL|MB_ICONEXCLAMATION|MB_DEFBUTTON2 "Сейчас установлена более новая версия ${PRODUCT_NAME}: $1. Она будет заменена более старой версией ${VERSION_TEXT}; данные входа сохранятся.$\r$\n$\r$\nЗаменить новую версию старой?" IDOK replace
  ${ElseIf} $check_answer == 11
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
  Call FullFolder
  ${If} ${Errors}
    Call FolderUnwritable
    Abort
  ${EndIf}
  Call AskFolderUsable
  ${If} $check_answer == 5
    Call FolderTooLong
    Abort
  ${ElseIf} $check_answer == 4
    MessageBox MB_OK|MB_ICONSTOP "На месте папки «$INSTDIR» или одной из папок над ней находится файл. Выберите другую папку."
    Abort
  ${ElseIf} $check_answer != 0
    Call FolderUnwritable
    Abort
  ${EndIf}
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
  ; The folder the list entry records, or the default one (/D= was checked
  ; at the start): too long a path is refused before anything is written; a
  ; file in its place is one that cannot be made, met below.
  Call AskFolderUsable
  ${If} $check_answer == 5
    Call FolderTooLong
    Push ${EXIT_BAD_FOLDER}
    Call Fail
  ${ElseIf} $check_answer != 0
  ${AndIf} $check_answer != 4
    Call FolderUnwritableNow
    Push ${EXIT_BAD_FOLDER}
    Call Fail
  ${EndIf}
  ; Silently, a newer installed version is replaced only when asked for;
  ; interactively the user was asked (ConfirmReplace).
  ${If} ${Silent}
  ${AndIf} $downgrade_allowed != 1
  ${AndIf} ${FileExists} "$INSTDIR\${CLIENT_EXE_NAME}"
    Call AskInstalledVersion
    ${If} $check_answer != 10
    ${AndIf} $check_answer != 11
    ${AndIf} $check_answer != 13
      MessageBox MB_OK|MB_ICONSTOP "Сейчас установлена более новая версия ${PRODUCT_NAME}: $1. Без ключа /ALLOWDOWNGRADE она не заменяется более старой версией ${VERSION_TEXT}; ничего не изменено." /SD IDOK
      Push ${EXIT_NEWER}
      Call Fail
    ${EndIf}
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
  ${If} $desktop_asked == 1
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

; Error flag clear when the list entry records the folder this uninstaller
; stands in, however either is spelt; $INSTDIR is then spelt as the entry has
; it, as the folders the install made are. Set when it records another (this
; is a copy of the install folder, a backup say), none, or it cannot be told.
Function un.RecordedHere
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ClearErrors
  ${If} $0 == ""
    SetErrors
    Return
  ${EndIf}
  StrCpy $check_question same-folder
  StrCpy $check_a $0
  StrCpy $check_b $INSTDIR
  Call un.SetupCheck
  ClearErrors
  ${If} $check_answer != 0
    SetErrors
    Return
  ${EndIf}
  StrCpy $INSTDIR $0
FunctionEnd

; Only what the install put there goes: the folder itself only if it is then
; empty, and never the browsing data unless asked for. The list entry, the
; shortcuts, the folders the install made and the browsing data belong to
; the install the entry records: an uninstaller in another folder takes only
; its own folder's files.
Section "Uninstall"
  Call un.WaitForClosedClient
  ${If} ${Errors}
    SetErrorLevel ${EXIT_RUNNING}
    Abort
  ${EndIf}
  StrCpy $2 1
  Call un.RecordedHere
  ${If} ${Errors}
    StrCpy $2 0
  ${EndIf}
  Delete "$INSTDIR\${CLIENT_EXE_NAME}"
  Delete "$INSTDIR\${STAGED}"
  StrCpy $1 ""
  ${If} $2 == 1
    ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "CreatedFolder"
  ${EndIf}
  Push $2
  Call un.RemoveOwnFile
  Pop $2
  ${If} $2 == 1
    Delete "${SHORTCUT}"
    Delete "${DESKTOP_SHORTCUT}"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    ${If} $delete_data == 1
      RMDir /r "${DATA_FOLDER}"
    ${EndIf}
  ${EndIf}
SectionEnd
