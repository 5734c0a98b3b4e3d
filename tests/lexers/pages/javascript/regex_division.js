#!/usr/bin/env node
'use strict';
// A '/' divides after an operand and starts a pattern where an operand may begin.
var half = total / 2 / count;
var next = i++ / 2;
var prev = j-- / n / m;
var pre = ++k / 3;
var grouped = (a + b) / 2 / c;
var re = /<[^>/]+>/g;
var matched = text.match(/\d+/g) || [];
if (/^#/.test(line)) skip();
if (ok) /x+/g.exec(s);
while (parse(s)) /y/.test(s) && step();
for (var i = 0; i < n; i++) total += values[i] / scale;
var cls = /[/\]]/.source;
return /done/i.test(state);
