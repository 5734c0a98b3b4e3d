// Template literals and what may stand inside their ${...}.
const user = { name: 'Ann', items: [1, 2, 3] };
const line = `Hello, ${user.name}!`;
const nested = `a${`b${1 + 2}`}c`;
const quoted = `say ${"`"} and ${'}'} here`;
const html = `
  <ul>
    ${user.items.map(i => `<li class="${i % 2 ? 'odd' : 'even'}">${i}</li>`).join('')}
  </ul>`;
const obj = `${ {a: 1}.a } and ${ (() => { return 2; })() }`;
const multi = `first line
second ${ user
  .name } line
third line`;
let after = line.length / 2;
/* a comment with a ` backtick */
const tagged = String.raw`C:\path\${escaped}`;
