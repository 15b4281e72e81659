12
Menr
1
2
3
Menl
4
