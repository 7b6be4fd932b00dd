// The page-facing half of an extension, window[nome][funcao](text): a plain function in the
// page's own world, in every frame, that hands the string to the private half (ponte.js) as a
// DOM event of the given name. The event carries nothing the page could not send by calling the function itself,
// and the function holds its own references so a page that redefines dispatchEvent or
// CustomEvent later does not break it.
(function () {
  var alvo = document, disparar = EventTarget.prototype.dispatchEvent,
      Evento = CustomEvent, objeto = {};
  objeto[{{funcao}}] = function (a) {
    try {
      if (typeof a === 'string')
        disparar.call(alvo, new Evento({{evento}}, { detail: a }));
    } catch (e) {}
    return undefined;
  };
  window[{{nome}}] = objeto;
})();
