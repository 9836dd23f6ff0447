TOLVANE
2.5
h2
h3
tab_1

100
50
2
Oak
z
p

40
20
3
AB
0
u
u
