' Drives the label editor from outside through its automation interface, as
' another program does: the ProgID is read from the class id's registration,
' the editor is created by it (COM starts "Wxedit42.exe /Automation") and its
' document is called by name.
'   cscript //nologo automation.vbs DIR
' DIR holds older.lbl, fixture.lbl and shapes.lbl; the results go to DIR\out. The exit code
' is 0 when every call answered True, else 1 with the failed call on stdout.
Option Explicit

Dim dir, shell, progId, doc
dir = WScript.Arguments(0)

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
WScript.Echo "ProgID " & progId
Set doc = CreateObject(progId)

Check doc.OpenDocument(dir & "\older.lbl", False), "OpenDocument older.lbl"
Check doc.Export(2, dir & "\out\older.bmp", 180), "Export 2 older.lbl"
Check doc.OpenDocument(dir & "\fixture.lbl", False), "OpenDocument fixture.lbl"
Check doc.Export(4, dir & "\out\fixture.paf", 0), "Export 4"
Check doc.Export(2, dir & "\out\fixture.bmp", 180), "Export 2"
Check doc.Export(0, dir & "\out\saved.lbl", 0), "Export 0"
Check doc.DoPrint(0, ""), "DoPrint 0"
Check doc.OpenDocument(dir & "\shapes.lbl", False), "OpenDocument shapes.lbl"
Check doc.Export(1, dir & "\out\flattened.lbl", 0), "Export 1"
Check doc.Export(2, dir & "\out\page.bmp", 0), "Export 2 at the printer's resolution"
Check doc.Close(), "Close"
Set doc = Nothing
WScript.Quit 0
