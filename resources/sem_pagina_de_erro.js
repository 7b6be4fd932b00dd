// The engine's error page stays in its frame for what it tells, but is never seen nor read
// out. Every frame, in the client's private world, at the document's creation.
(function () {
  if (String(document.URL).indexOf('chrome-error:') !== 0) return;
  var ocultar = function () {
    if (document.documentElement)
      document.documentElement.style.setProperty('visibility', 'hidden', 'important');
  };
  new MutationObserver(ocultar).observe(document, { childList: true });
  document.addEventListener('DOMContentLoaded', ocultar);
  ocultar();
})();
