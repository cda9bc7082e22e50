// Browsers refuse a page opened as a file its modules and the files beside
// it. This plain script still runs there, and says how to serve the page
// instead.
'use strict';

if (location.protocol === 'file:') {
  document.body.dataset.state = 'failed';
  const status = document.getElementById('status');
  status.classList.add('failed');
  status.textContent = 'The page has to come from a web server, for instance ' +
      '"python3 -m http.server" in its folder, not from a file.';
}
