2
Menr

380
500ms
Menr
1,000
100
1.5
Menl
-20
700
900
Menl
580
400
900
Menr
