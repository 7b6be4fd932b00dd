// The private half of the extensions, in a world of its own behind qwebchannel.js: the page can
// neither reach the channel nor forge the sender, which is read here from this world's own
// view of the documents. eventos[i] is the DOM event extensao.js sends for the page function
// funcoes[i].
//
// The channel is in the main frame alone. A sub-frame's own world hands what its document sends
// to the main frame's, which it reaches only where the browser lets it (its origin is the main
// frame's), together with its frame's origin and those of the frames between it and the main
// frame, as this world reads them; an empty text stands for one it cannot read (another
// origin's). The window's sender rule judges them.
//
// A sub-frame that holds Chromium's error page says so to the main frame by a message. What the
// message carries is no secret: the page hears it too, and a page could as well have made a
// frame fail.
(function () {
  var eventos = {{eventos}}, funcoes = {{funcoes}};
  var origem = function (w) {
    try { return String(w.origin); } catch (e) { return ''; }
  };
  if (window.top !== window) {
    if (String(document.URL).indexOf('chrome-error:') === 0) {
      // The error page names the error in its .error-code element: filled in as the page is
      // parsed by older engines, by the page's own script at its load by newer ones, which
      // also hold it in their loadTimeData.
      var codigo = function () {
        var el = document.querySelector('.error-code');
        var t = el ? el.textContent.trim() : '';
        var dados = window.loadTimeData;
        if (!t && dados && dados.valueExists && dados.valueExists('errorCode'))
          t = String(dados.getValue('errorCode')).trim();
        return t;
      };
      var avisar = function () {
        window.top.postMessage({ orvaneErroFrame: true, texto: codigo() }, '*');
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
    var acima = function () {
      var r = [];
      for (var w = window.parent; w !== window.top; w = w.parent) r.push(origem(w));
      return r;
    };
    var repassar = function (nomeEvento, funcao) {
      document.addEventListener(nomeEvento, function (e) {
        if (typeof e.detail !== 'string') return;
        var entregar;
        try { entregar = window.top.orvaneDoFrame; } catch (x) { return; }
        if (typeof entregar === 'function') entregar(funcao, e.detail, origem(window), acima());
      }, true);
    };
    for (var j = 0; j < eventos.length; ++j) repassar(eventos[j], funcoes[j]);
    return;
  }
  if (String(document.URL).indexOf('chrome-error:') === 0) return;
  if (typeof qt === 'undefined' || !qt.webChannelTransport) return;
  var fila = [], ponte = null;
  function enviar(item) {
    if (ponte) ponte[item[0]].apply(ponte, item.slice(1)); else fila.push(item);
  }
  // What the page sends waits here until the channel is up, and then on its way to the
  // client, which takes each message as it comes; a page may send faster than that. What waits
  // is bounded as the client's command queue is: a message that would go over the bound is
  // dropped, and so is every later one until nothing waits any more (what arrives is a start
  // of what was sent); the client hears once that messages were dropped.
  var maxMensagens = Number({{maxMensagens}}), maxTamanho = Number({{maxTamanho}});
  var esperando = 0, tamanhoEsperando = 0, transbordou = false;
  function mandar(item) {
    var tamanho = 0;
    for (var k = 1; k < item.length; ++k) tamanho += String(item[k]).length;
    if (transbordou || esperando >= maxMensagens || tamanho > maxTamanho - tamanhoEsperando) {
      if (!transbordou) enviar(['Transbordou']);
      transbordou = true;
      return;
    }
    ++esperando;
    tamanhoEsperando += tamanho;
    enviar(item.concat([function () {
      --esperando;
      tamanhoEsperando -= tamanho;
      if (esperando === 0) transbordou = false;
    }]));
  }
  function ouvir(nomeEvento, funcao) {
    document.addEventListener(nomeEvento, function (e) {
      if (typeof e.detail === 'string')
        mandar(['Receber', funcao, e.detail, String(document.URL)]);
    }, true);
  }
  for (var i = 0; i < eventos.length; ++i) ouvir(eventos[i], funcoes[i]);
  // Reached from the sub-frames' own worlds only: the page's world has no view of it.
  window.orvaneDoFrame = function (funcao, texto, remetente, acima) {
    var lista = [];
    for (var k = 0; k < acima.length; ++k) lista.push(String(acima[k]));
    mandar(['ReceberDeFrame', String(funcao), String(texto), String(remetente), lista]);
  };
  // Whether `w` is one of this document's frames, at any depth.
  var ehFrame = function (w, raiz) {
    for (var k = 0; k < raiz.length; ++k)
      if (raiz[k] === w || ehFrame(w, raiz[k])) return true;
    return false;
  };
  window.addEventListener('message', function (e) {
    var d = e.data;
    if (!d || d.orvaneErroFrame !== true || !e.source || e.source === window) return;
    if (!ehFrame(e.source, window)) return;
    var url = '';
    var frames = document.querySelectorAll('iframe, frame');
    for (var k = 0; k < frames.length; ++k)
      if (frames[k].contentWindow === e.source) { url = frames[k].src; break; }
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
