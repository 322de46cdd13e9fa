' Sample script for the Visual Basic Script highlighter.
' Reports the largest files of a folder and logs them to a database.
Option Explicit

Const MAX_FILES = 10
Const LOG_TABLE = "FileLog"

Dim fso, fld, f, conn, rs, nFiles, total, started
Dim names(), sizes()

started = Now
Set fso = CreateObject("Scripting.FileSystemObject")
Set fld = fso.GetFolder(WScript.Arguments(0))

Rem Collect the names and sizes
nFiles = 0 : total = 0
ReDim names(fld.Files.Count), sizes(fld.Files.Count)
For Each f In fld.Files
    names(nFiles) = f.Name
    sizes(nFiles) = f.Size
    total = total + f.Size
    nFiles = nFiles + 1
Next

' Sort the sizes, largest first
Dim i, j, tmp
For i = 0 To nFiles - 2
    For j = i + 1 To nFiles - 1
        If sizes(j) > sizes(i) Then
            tmp = sizes(i) : sizes(i) = sizes(j) : sizes(j) = tmp
            tmp = names(i) : names(i) = names(j) : names(j) = tmp
        End If
    Next
Next

Function FormatSize(ByVal bytes)
    If bytes >= &H100000 Then
        FormatSize = FormatNumber(bytes / 1048576, 1) & " MB"
    ElseIf bytes >= 1024 Then
        FormatSize = Round(bytes / 1024.0) & " KB"
    Else
        FormatSize = CStr(bytes) & " bytes"
    End If
End Function

Sub LogFiles()
    On Error Resume Next
    Set conn = CreateObject("ADODB.Connection")
    conn.Open "Provider=SQLOLEDB;Data Source=(local);Initial Catalog=Files"
    Set rs = CreateObject("ADODB.Recordset")
    rs.Open LOG_TABLE, conn, adOpenKeyset, adLockOptimistic, adCmdTable
    For i = 0 To nFiles - 1
        If i >= MAX_FILES Then Exit For
        rs.AddNew
        rs.Fields("Name").Value = names(i)
        rs("Bytes") = sizes(i)
        rs("Logged") = #1/15/2024 10:30 AM#
        rs.Update
    Next
    rs.Close : conn.Close
    If Err.Number <> 0 Then
        WScript.Echo "Logging failed: " & Err.Description
        Err.Clear
    End If
End Sub

' Shared with the ASP pages of the report site, where it writes one table row.
Sub WriteRow(ByVal label, ByVal bytes)
    Response.Write "<tr><td>" & Server.HTMLEncode(label) & "</td>"
    Response.Write "<td>" & FormatSize(bytes) & "</td></tr>" & vbCrLf
    Session("LastRow") = label
End Sub

Call LogFiles()
If nFiles > 0 And Not IsEmpty(started) Then
    MsgBox "The ""largest"" f is " & names(0) & vbCrLf & _
           "Total: " & FormatSize(total), vbOKOnly Or vbInformation, "Report"
End If
Set fso = Nothing
