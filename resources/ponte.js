// The private half of the extensions, in a world of its own behind qwebchannel.js: the page can
// neither reach the channel nor forge the sender's address, which is read here from this
// world's own view of the document. In a sub-frame it only speaks up when the frame holds
// Chromium's error page, since the engine reports the loads of the main frame alone.
// eventos[i] is the DOM event extensao.js sends for the page function funcoes[i].
(function () {
  var token = {{token}};
  var eventos = {{eventos}}, funcoes = {{funcoes}};
  if (window.top !== window) {
    if (String(document.URL).indexOf('chrome-error:') !== 0) return;
    // The error page names the error in its .error-code element: filled in as the page is
    // parsed by older engines, by the page's own script at its load by newer ones, which also
    // hold it in their loadTimeData.
    var codigo = function () {
      var el = document.querySelector('.error-code');
      var t = el ? el.textContent.trim() : '';
      var dados = window.loadTimeData;
      if (!t && dados && dados.valueExists && dados.valueExists('errorCode'))
        t = String(dados.getValue('errorCode')).trim();
      return t;
    };
    var avisar = function () {
      window.top.postMessage({ orvaneErroFrame: token, texto: codigo() }, '*');
    };
    var aoCarregar = function () {
      if (document.readyState === 'complete') avisar();
      else window.addEventListener('load', avisar);
    };
    var aoLer = function () { if (codigo()) avisar(); else aoCarregar(); };
    if (document.readyState === 'loading')
      document.addEventListener('DOMContentLoaded', aoLer);
    else aoLer();
    return;
  }
  if (String(document.URL).indexOf('chrome-error:') === 0) return;
  if (typeof qt === 'undefined' || !qt.webChannelTransport) return;
  var fila = [], ponte = null;
  function enviar(item) {
    if (ponte) ponte[item[0]].apply(ponte, item.slice(1)); else fila.push(item);
  }
  function ouvir(nomeEvento, funcao) {
    document.addEventListener(nomeEvento, function (e) {
      if (typeof e.detail === 'string')
        enviar(['Receber', funcao, e.detail, String(document.URL)]);
    }, true);
  }
  for (var i = 0; i < eventos.length; ++i) ouvir(eventos[i], funcoes[i]);
  window.addEventListener('message', function (e) {
    var d = e.data;
    if (!d || d.orvaneErroFrame !== token) return;
    var url = '';
    var frames = document.querySelectorAll('iframe, frame');
    for (var i = 0; i < frames.length; ++i)
      if (frames[i].contentWindow === e.source) { url = frames[i].src; break; }
    enviar(['ErroSubFrame', url, String(d.texto || '')]);
  }, true);
  // A frame's failure reaches this world by a message before the main frame's own load ends;
  // the load end is therefore sent through the same channel, so the window hears of the
  // failure first, as it would from the engine itself.
  window.orvaneFimCarga = function (codigo) {
    enviar(['FimCarga', codigo]);
    return true;
  };
  var canal = new QWebChannel(qt.webChannelTransport, function (c) {
    ponte = c.objects.orvanePonte;
    var pendentes = fila; fila = [];
    pendentes.forEach(enviar);
  });
  // The page's transport outlives its documents: an answer to a call made by the document
  // this one replaced may arrive here and has no callback of ours.
  var responder = canal.handleResponse;
  canal.handleResponse = function (m) {
    if (m && typeof canal.execCallbacks[m.id] === 'function') responder(m);
  };
})();
