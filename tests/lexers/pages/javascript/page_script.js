/* Toggles the rows of a table and counts the clicks. */
(function () {
  var table = document.getElementById('data');
  var clicks = 0;
  function toggle(e) {
    this.className = this.className == 'sel' ? '' : 'sel';
    clicks++;
    window.status = "Clicks: " + clicks;
  }
  for (var i = 0; i < table.rows.length; i++) {
    table.rows[i].onclick = toggle;
  }
  var hex = 0x1F, big = 12n, sci = 1.5e-3, oct = 0o17;
  var s = 'line one \
line two';
  setTimeout(function () { alert(typeof clicks); }, 1000);
})();
