' Asks and answers
Option Explicit
Dim answer, count
count = &HFF + 12.5 + &O17
answer = MsgBox("He said ""hi""", vbYesNo + vbQuestion, "Question")
If answer = vbYes Then
    Call ShowDate(#1/2/2006#)
ElseIf count > 10 Then
    Rem a remark
    count = count - 1
End If
Sub ShowDate(d)
    document.write "Date: " & FormatDateTime(d, vbLongDate)
End Sub
