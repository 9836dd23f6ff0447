TOLVANE
1
2
3
tab_1

100
50
2
ddddddddddddddddddddddddd
z
