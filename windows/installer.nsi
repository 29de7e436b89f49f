; The Windows installer: the game's folder as the zip holds it, a Start-menu entry with the
; game's icon, and an uninstaller listed among the system's programs. It installs for the
; current user, so it asks for no administrator rights. makensis is given VERSION (major.minor),
; STAGE (the folder to install), ICON and OUTFILE.
; A 64-bit installer for the 64-bit game (it runs where the game runs).
Target amd64-unicode
!include "MUI2.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\RogueZorblets"

Name "Rogue Zorblets"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Rogue Zorblets"
InstallDirRegKey HKCU "Software\RogueZorblets" "InstallDir"
RequestExecutionLevel user
SetCompressor /SOLID lzma
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1033 "ProductName" "Rogue Zorblets"
VIAddVersionKey /LANG=1033 "FileDescription" "Rogue Zorblets installer"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2026 The Rogue Zorblets project, MIT License"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\rogue-zorblets.exe"
!define MUI_FINISHPAGE_RUN_PARAMETERS "--windowed"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Rogue Zorblets"
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    File /r "${STAGE}\*"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\Rogue Zorblets.lnk" "$INSTDIR\rogue-zorblets.exe" "" "$INSTDIR\rogue-zorblets.exe" 0
    WriteRegStr HKCU "Software\RogueZorblets" "InstallDir" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Rogue Zorblets"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\rogue-zorblets.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Rogue Zorblets project"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Removes the game's own files only: never a folder's other contents, and never the player's
; settings (in AppData) or screenshots (in Pictures).
Section "Uninstall"
    SetShellVarContext current
    Delete "$SMPROGRAMS\Rogue Zorblets.lnk"
    Delete "$INSTDIR\data\*.bmp"
    Delete "$INSTDIR\data\*.voc"
    RMDir "$INSTDIR\data"
    Delete "$INSTDIR\rogue-zorblets.exe"
    Delete "$INSTDIR\SDL2.dll"
    Delete "$INSTDIR\MinGW-w64-LICENSE.txt"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\SDL2-LICENSE.txt"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\README.md"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    DeleteRegKey HKCU "Software\RogueZorblets"
SectionEnd
