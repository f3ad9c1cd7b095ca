; The peer installer of the benchmark: the launcher's job as closely as NSIS allows. A licence page with
; the sample licence; on accepting, the archive written next to the installer, the ".sis" program looked
; up, started on it and waited for, the archive deleted, and the three values written under HKCU.
Unicode false
SetCompress off
; The themed peer, beside which the release build (current controls) is measured, asks for them too.
!ifdef THEMED
XPStyle on
!else
XPStyle off
!endif
Name "Cardwick Ostra Edition"
Caption "Cardwick"
OutFile "${OUT}"
RequestExecutionLevel user
ShowInstDetails nevershow
LicenseText "Do you agree with the terms of this license?" "Yes" 
LicenseData "${LICENSE}"

Page license
Page instfiles

; $R0 template, $R1 argument -> $R2 command line: "%1" replaced, or the argument appended after a blank.
Function ExpandCommand
  StrCpy $R2 ""
  StrCpy $R3 0
  StrCpy $R5 0
  loop:
    StrCpy $R4 $R0 2 $R3
    StrCmp $R4 "" done
    StrCmp $R4 "%1" 0 plain
      StrCpy $R2 "$R2$R1"
      IntOp $R3 $R3 + 2
      StrCpy $R5 1
      Goto loop
    plain:
      StrCpy $R4 $R0 1 $R3
      StrCpy $R2 "$R2$R4"
      IntOp $R3 $R3 + 1
      Goto loop
  done:
  StrCmp $R5 1 +2
    StrCpy $R2 "$R2 $R1"
FunctionEnd

Section
  SetOutPath "$EXEDIR"
  File "/oname=cardwick_ostra.jar" "${ARCHIVE}"
  ReadRegStr $0 HKCR ".sis" ""
  StrCmp $0 "" record
  ReadRegStr $R0 HKCR "$0\shell\open\command" ""
  StrCmp $R0 "" record
  GetFullPathName /SHORT $R1 "$EXEDIR\cardwick_ostra.jar"
  Call ExpandCommand
  ExecWait $R2
  Delete "$EXEDIR\cardwick_ostra.jar"
  record:
  WriteRegStr HKCU "Software\Cardwick" "Installed Edition" "Ostra Trial"
  WriteRegStr HKCU "Software\Cardwick" "Installed Version" "5.00.78.1"
  WriteRegStr HKCU "Software\Cardwick" "User Name" ""
SectionEnd
