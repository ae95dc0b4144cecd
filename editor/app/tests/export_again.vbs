' Opens a label through the editor's automation interface, exports it as a
' label (Export 0), opens that export and exports it again.
'   cscript //nologo export_again.vbs LABEL FIRST SECOND
' The exit code is 0 when every call answered True, else 1 with the failed
' call on stdout.
Option Explicit

Dim shell, progId, doc

Sub Check(result, what)
  If result Then
    WScript.Echo "ok " & what
  Else
    WScript.Echo "FAIL " & what
    WScript.Quit 1
  End If
End Sub

Set shell = CreateObject("WScript.Shell")
progId = shell.RegRead("HKCR\CLSID\{95B1D028-12A9-4112-B3D4-4F4FDD01D548}\ProgID\")
Set doc = CreateObject(progId)
Check doc.OpenDocument(WScript.Arguments(0), False), "OpenDocument " & WScript.Arguments(0)
Check doc.Export(0, WScript.Arguments(1), 0), "Export 0 " & WScript.Arguments(1)
Check doc.OpenDocument(WScript.Arguments(1), False), "OpenDocument " & WScript.Arguments(1)
Check doc.Export(0, WScript.Arguments(2), 0), "Export 0 " & WScript.Arguments(2)
Check doc.Close(), "Close"
Set doc = Nothing
WScript.Quit 0
