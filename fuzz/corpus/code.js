var s = `t
${x}`; /re[/]+/g.test(a / b); /* c
*/ 'a\
b'
