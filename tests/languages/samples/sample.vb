' Greets the user
Dim name
name = "World"
MsgBox "Hello, " & name & 42
