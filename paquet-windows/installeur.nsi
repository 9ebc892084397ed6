; The Windows setup program (NSIS): a per-user installation, no elevation. Built by `make windows`:
; makensis -DVERSION=… -DNOM=… -DIDENTIFIANT=… -DEDITEUR=… -DPROGRAMME=… -DCHARGEUR=… -DICONE=…
;          -DMARQUEUR=… -DNOM_PAQUET=… -DSLUG=… -DSORTIE=… installeur.nsi
; Upgrading is installing again: the same folder, the files replaced, one entry in the user's
; installed programs. Nothing is replaced or removed while the program runs: the setup and the
; uninstaller ask the user to close it (silent mode: they wait, then give up with exit code 2,
; having changed nothing). Uninstalling removes the program, its shortcuts, its entry and the
; installers it downloaded, and keeps the user's data: the web view's profile (the records), the
; collaboration state beside it and the Documents folder are never touched.
; A 64-bit setup for a 64-bit program (it cannot start on a 32-bit Windows, which the program does not support).
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define CLE_DESINSTALLATION "Software\Microsoft\Windows\CurrentVersion\Uninstall\${IDENTIFIANT}"
!define DESINSTALLEUR "desinstaller.exe"
; Where the program downloads its updates (a folder of the maker's, which its other programs share).
!define DOSSIER_MISES_A_JOUR "$LOCALAPPDATA\${EDITEUR}\updates"
; Silent mode: how long to wait for the program to close, in half-seconds.
!define ATTENTE_SILENCIEUSE 40
; The WebView2 runtime's product code, under which its installers record their version ("pv").
!define CLE_RUNTIME "Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"

Name "${NOM}"
OutFile "${SORTIE}"
InstallDir "$LOCALAPPDATA\Programs\${NOM}"
InstallDirRegKey HKCU "${CLE_DESINSTALLATION}" "InstallLocation"
BrandingText "${NOM} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1036 "ProductName" "${NOM}"
VIAddVersionKey /LANG=1036 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "FileDescription" "Installation de ${NOM}"
VIAddVersionKey /LANG=1036 "CompanyName" "${SOCIETE}"
VIAddVersionKey /LANG=1036 "LegalCopyright" "${EDITEUR}"

!define MUI_ICON "${ICONE}"
!define MUI_UNICON "${ICONE}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\okavix.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Lancer ${NOM}"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "French"

; Sets $0 to 1 when FICHIER is in the program's folder and cannot be opened for writing.
!macro fichierOccupe FICHIER
  ${If} ${FileExists} "$INSTDIR\${FICHIER}"
    ClearErrors
    FileOpen $4 "$INSTDIR\${FICHIER}" a
    ${If} ${Errors}
      StrCpy $0 1
    ${Else}
      FileClose $4
    ${EndIf}
  ${EndIf}
!macroend

!macro fonctionProgrammeOuvert PREFIXE
; $0 = 1 while the program runs: its marker is held, or one of its installed files cannot be
; opened for writing (a version from before the marker, or another program holding the file).
Function ${PREFIXE}programmeOuvert
  StrCpy $0 0
  System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${MARQUEUR}") p .r1'
  ${If} $1 != 0
    System::Call 'kernel32::CloseHandle(p r1)'
    StrCpy $0 1
    Return
  ${EndIf}
  !insertmacro fichierOccupe "okavix.exe"
  !insertmacro fichierOccupe "WebView2Loader.dll"
FunctionEnd

; Returns once the program is closed. Asks the user to close it (Cancel quits, exit code 1); in
; silent mode waits ATTENTE_SILENCIEUSE half-seconds, then quits with exit code 2. Either way
; nothing has been changed yet.
Function ${PREFIXE}attendreFermeture
  StrCpy $5 0
  ${Do}
    Call ${PREFIXE}programmeOuvert
    ${IfThen} $0 == 0 ${|} Return ${|}
    ${If} ${Silent}
      ${If} $5 >= ${ATTENTE_SILENCIEUSE}
        SetErrorLevel 2
        Quit
      ${EndIf}
      Sleep 500
      IntOp $5 $5 + 1
    ${Else}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${NOM} est ouvert.$\r$\n$\r$\nEnregistrez votre travail en cours et fermez toutes les fenêtres de ${NOM}, puis cliquez sur Réessayer.$\r$\n$\r$\nAnnuler arrête ici sans rien modifier." IDRETRY reessayer
      SetErrorLevel 1
      Quit
      reessayer:
    ${EndIf}
  ${Loop}
FunctionEnd
!macroend
!insertmacro fonctionProgrammeOuvert ""
!insertmacro fonctionProgrammeOuvert "un."

Function .onInit
  SetShellVarContext current
  Call attendreFermeture
FunctionEnd

Function un.onInit
  SetShellVarContext current
  Call un.attendreFermeture
FunctionEnd

; Warns, without stopping the installation, when no WebView2 runtime is recorded for the machine
; or the user (the program then says the same at its start).
Function avertirSansRuntime
  ReadRegStr $0 HKLM "SOFTWARE\WOW6432Node\${CLE_RUNTIME}" "pv"
  ${If} $0 == ""
  ${OrIf} $0 == "0.0.0.0"
    ReadRegStr $0 HKLM "SOFTWARE\${CLE_RUNTIME}" "pv"
  ${EndIf}
  ${If} $0 == ""
  ${OrIf} $0 == "0.0.0.0"
    ReadRegStr $0 HKCU "Software\${CLE_RUNTIME}" "pv"
  ${EndIf}
  ${If} $0 == ""
  ${OrIf} $0 == "0.0.0.0"
    DetailPrint "Runtime Microsoft Edge WebView2 introuvable sur cet ordinateur."
    MessageBox MB_OK|MB_ICONEXCLAMATION "${NOM} est installé, mais le runtime Microsoft Edge WebView2, dont il a besoin pour afficher ses écrans, n'a pas été trouvé sur cet ordinateur.$\r$\n$\r$\nInstallez « Microsoft Edge WebView2 Runtime » (version « Evergreen ») depuis le site de Microsoft (https://developer.microsoft.com/microsoft-edge/webview2/), puis lancez ${NOM}." /SD IDOK
  ${EndIf}
FunctionEnd

Section "Installation"
  SetShellVarContext current
  ; Again: the program may have been started while the pages were shown, or the folder changed.
  Call attendreFermeture
  SetOutPath "$INSTDIR"
  SetOverwrite on
  ; A file still refused (started again in between): NSIS would skip it and go on (silently in
  ; silent mode). Stop instead, before the entry says the new version is there.
  ClearErrors
  File "/oname=okavix.exe" "${PROGRAMME}"
  File "/oname=WebView2Loader.dll" "${CHARGEUR}"
  ${If} ${Errors}
    SetErrorLevel 2
    MessageBox MB_OK|MB_ICONSTOP "Des fichiers de ${NOM} n'ont pas pu être remplacés : le programme a sans doute été rouvert pendant l'installation.$\r$\n$\r$\nFermez toutes les fenêtres de ${NOM} et relancez l'installation." /SD IDOK
    Abort
  ${EndIf}
  WriteUninstaller "$INSTDIR\${DESINSTALLEUR}"

  CreateShortCut "$SMPROGRAMS\${NOM}.lnk" "$INSTDIR\okavix.exe" "" "$INSTDIR\okavix.exe" 0
  CreateShortCut "$DESKTOP\${NOM}.lnk" "$INSTDIR\okavix.exe" "" "$INSTDIR\okavix.exe" 0

  WriteRegStr HKCU "${CLE_DESINSTALLATION}" "DisplayName" "${NOM}"
  WriteRegStr HKCU "${CLE_DESINSTALLATION}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${CLE_DESINSTALLATION}" "Publisher" "${EDITEUR}"
  WriteRegStr HKCU "${CLE_DESINSTALLATION}" "DisplayIcon" "$INSTDIR\okavix.exe,0"
  WriteRegStr HKCU "${CLE_DESINSTALLATION}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${CLE_DESINSTALLATION}" "UninstallString" '"$INSTDIR\${DESINSTALLEUR}"'
  WriteRegStr HKCU "${CLE_DESINSTALLATION}" "QuietUninstallString" '"$INSTDIR\${DESINSTALLEUR}" /S'
  WriteRegDWORD HKCU "${CLE_DESINSTALLATION}" "NoModify" 1
  WriteRegDWORD HKCU "${CLE_DESINSTALLATION}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${CLE_DESINSTALLATION}" "EstimatedSize" "$0"

  Call avertirSansRuntime
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  ; Only what the installation put there: the user's data live elsewhere and stay.
  Delete "$INSTDIR\okavix.exe"
  Delete "$INSTDIR\WebView2Loader.dll"
  Delete "$INSTDIR\${DESINSTALLEUR}"
  ; Never recursive: a file the user put in the folder keeps it, and it stays with that file.
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${NOM}.lnk"
  Delete "$DESKTOP\${NOM}.lnk"
  DeleteRegKey HKCU "${CLE_DESINSTALLATION}"
  ; The installers this program downloaded, by their names (the updates screen's, or this setup
  ; program's own), and downloads cut short; the folders go only when nothing else is left in them.
  Delete "${DOSSIER_MISES_A_JOUR}\OKAVIX_${SLUG}_v*.exe"
  Delete "${DOSSIER_MISES_A_JOUR}\${NOM_PAQUET}-*-setup.exe"
  Delete "${DOSSIER_MISES_A_JOUR}\.OKAVIX_${SLUG}_v*.telechargement"
  Delete "${DOSSIER_MISES_A_JOUR}\.${NOM_PAQUET}-*-setup.exe.*.telechargement"
  RMDir "${DOSSIER_MISES_A_JOUR}"
  RMDir "$LOCALAPPDATA\${EDITEUR}"
SectionEnd
