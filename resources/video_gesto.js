// A video with sound starts only from the user's click, each video once; a muted one always
// may. Every frame, in the client's private world, at the document's creation.
(function () {
  var liberados = new WeakSet();
  function vigiar(e) {
    var v = e.target;
    if (!v || v.tagName !== 'VIDEO' || v.paused || liberados.has(v)) return;
    if (navigator.userActivation && navigator.userActivation.isActive) {
      liberados.add(v);
      return;
    }
    if (!v.muted) v.pause();
  }
  document.addEventListener('play', vigiar, true);
  document.addEventListener('volumechange', vigiar, true);
})();
