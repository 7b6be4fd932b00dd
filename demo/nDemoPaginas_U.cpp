#include "nDemoPaginas_U.h"

#include "nDemoRecursos_U.h"

#include <map>
#include <string_view>

namespace nDemoPaginas {

namespace {

// Works in place and replaces each occurrence from left to right. The mark must not be empty: find
// would then match at every position, the end included, and the loop would not finish.
void Substituir(std::string& texto, const std::string& marca, const std::string& valor) {
    // The search resumes after the inserted value, not at its start. With the mark "a" and the
    // value "aa", a search from pos would find the new text again and again and the string would
    // grow without end.
    for (auto pos = texto.find(marca); pos != std::string::npos;
         pos = texto.find(marca, pos + valor.size())) {
        texto.replace(pos, marca.size(), valor);
    }
}

// Gives an object from field name to value, in the order of dados.campos, and "{}" when there are
// none; the descriptions are left out. A name that occurs twice is written twice, and JavaScript
// then keeps the last value, while ValorCampo takes the first.
std::string CamposJson(const TDadosPagina& dados) {
    std::string json = "{";
    bool primeiro = true;
    for (const auto& campo : dados.campos) {
        // The comma goes before every field but the first, so none trails the last one.
        if (!primeiro) {
            json += ",";
        }
        primeiro = false;
        // No quotes are added here, so TextoJson has to supply them along with the escapes. Names
        // need it as much as values do.
        json += nDemoTexto::TextoJson(campo.nome) + ":" + nDemoTexto::TextoJson(campo.valor);
    }
    return json + "}";
}

// Gives an array in the order of the items: a and b become ["a","b"], and an empty list becomes
// [].
std::string ListaJson(const std::vector<std::string>& itens) {
    std::string json = "[";
    for (size_t i = 0; i < itens.size(); ++i) {
        json += (i ? "," : "") + nDemoTexto::TextoJson(itens[i]);
    }
    return json + "]";
}

// Inside a <script> element "</" would end the element early.
std::string ParaScript(std::string json) {
    // In JSON "</" can occur only inside a string, and there JavaScript reads "\/" as a plain "/".
    // So "</script>" goes out as "<\/script>", which the HTML parser passes over and the script
    // still reads as the original text.
    Substituir(json, "</", "<\\/");
    return json;
}

// With an invalid token the fields are not looked at and a notice takes the table's place. A valid
// token with no fields gives an empty table, without a notice.
std::string TabelaCampos(const TDadosPagina& dados) {
    if (!dados.tokenValido) {
        return "<p class=\"aviso\">Token inválido: não foi possível ler os dados do acesso.</p>";
    }
    std::string html = "<table class=\"campos\">";
    for (const auto& campo : dados.campos) {
        // The name goes into a double-quoted attribute, where a selector can find the row, and the
        // description is what the reader sees. EscaparHtml therefore has to cover the double quote
        // as well as the characters that matter in element text.
        html += "<tr data-campo=\"" + nDemoTexto::EscaparHtml(campo.nome) + "\"><th>" +
                nDemoTexto::EscaparHtml(campo.descricao) + "</th><td>" +
                nDemoTexto::EscaparHtml(campo.valor) + "</td></tr>";
    }
    return html + "</table>";
}

// Takes the first field of that name. A missing field and an empty one both give "", so callers
// cannot tell them apart.
std::string ValorCampo(const TDadosPagina& dados, const std::string& nome) {
    for (const auto& campo : dados.campos) {
        if (campo.nome == nome) {
            return campo.valor;
        }
    }
    return "";
}

// The request pages' style (the chat page has its own, in pagina/chat.css).
const char* const kEstilo = R"CSS(
* { box-sizing: border-box; }
html, body { margin: 0; height: 100%; }
body { font: 13px/1.35 "Segoe UI", "DejaVu Sans", Arial, sans-serif; color: #1f2933;
       background: #f4f6f9; display: flex; flex-direction: column; }
header { background: #0b5cad; color: #fff; padding: 8px 12px; }
header h1 { font-size: 15px; margin: 0; font-weight: 600; }
header p { margin: 2px 0 0; font-size: 12px; opacity: .85; }
main { flex: 1; overflow-y: auto; padding: 8px 12px; }
details { background: #fff; border: 1px solid #d9dee5; border-radius: 6px; margin-bottom: 8px; }
summary { cursor: pointer; padding: 6px 8px; font-weight: 600; color: #0b5cad; }
details > div, details > table { margin: 0 8px 8px; }
table.campos { border-collapse: collapse; width: calc(100% - 16px); font-size: 12px; }
table.campos th { text-align: left; font-weight: 500; color: #52606d; padding: 2px 6px 2px 0;
                  white-space: nowrap; vertical-align: top; }
table.campos td { padding: 2px 0; word-break: break-all; }
.conversa { background: #fff; border: 1px solid #d9dee5; border-radius: 6px; padding: 6px 8px;
            min-height: 90px; margin-bottom: 8px; }
button { font: inherit; font-size: 12px; border: 1px solid #0b5cad; background: #fff;
         color: #0b5cad; border-radius: 4px; padding: 3px 8px; cursor: pointer; }
button.primario { background: #0b5cad; color: #fff; }
input[type=text] { font: inherit; font-size: 12px; border: 1px solid #c3cad3; border-radius: 4px;
                   padding: 3px 6px; }
.linha { display: flex; gap: 4px; align-items: center; margin: 4px 0; }
.linha input { flex: 1; }
.aviso { color: #b42318; }
)CSS";

// Fills the {{NAME}} marks of a page in one pass: a value put in is never searched again, so
// that text from the token cannot bring in a mark of its own.
std::string Preencher(std::string_view modelo, const std::map<std::string, std::string>& valores) {
    std::string html;
    size_t pos = 0;
    for (;;) {
        const size_t inicio = modelo.find("{{", pos);
        // When no "{{" is left, fim takes the same npos, so the single test below covers both a
        // template without further marks and a mark that is never closed.
        const size_t fim = inicio == std::string_view::npos ? inicio : modelo.find("}}", inicio);
        if (fim == std::string_view::npos) {
            // Copies from pos rather than from inicio, so the text before an unclosed "{{" is kept
            // and the braces come out as ordinary text.
            html.append(modelo.substr(pos));
            return html;
        }
        html.append(modelo.substr(pos, inicio - pos));
        // The name is what lies between the braces, spaces included. In "a{{X}}b" inicio is 1 and
        // fim is 4, so the name starts at 3 and is 4 - 1 - 2 = 1 character long: "X".
        const auto valor = valores.find(std::string(modelo.substr(inicio + 2, fim - inicio - 2)));
        if (valor != valores.end()) {
            html += valor->second;
        } else {
            // An unknown mark is copied with its braces, so a forgotten entry shows up on the
            // page. Everything up to the next "}}" counts as the name: in "{{ a {{X}}" the name is
            // " a {{X", and X is not filled even if the map has it.
            html.append(modelo.substr(inicio, fim + 2 - inicio));
        }
        // Known or not, the mark is passed over whole. If it ended the template, pos equals its
        // size, which find and substr both accept: the next round finds nothing, appends nothing
        // and returns.
        pos = fim + 2;
    }
}

// What the chat and request pages show of the access: product, user and fields.
std::map<std::string, std::string> ValoresAcesso(const TDadosPagina& dados) {
    // Each value is made ready for its own place. Product and user are escaped as HTML and are
    // empty when the token lacks the field; TabelaCampos has already escaped its cells, so
    // escaping its result again would show the tags as text. The JSON goes inside a script
    // element, where HTML entities are not decoded, so it needs ParaScript instead.
    return {{"PRODUTO", nDemoTexto::EscaparHtml(ValorCampo(dados, "NomeProdutoEVersao"))},
            {"USUARIO", nDemoTexto::EscaparHtml(ValorCampo(dados, "NomeUsuario"))},
            {"CAMPOS", TabelaCampos(dados)},
            {"CAMPOS_JSON", ParaScript(CamposJson(dados))}};
}

} // namespace

// The text is built on the first call and kept until the program ends, so the reference stays
// valid for callers and later calls copy nothing.
const std::string& ScriptComum() {
    // Top-level names here are visible to the scripts of the pages that load it, so renaming one
    // means changing those pages too. mostrarNoLog and aoReceberAcao are optional hooks, tested
    // with typeof before use. The command loop asks again at once after a command and waits 100 ms
    // after an empty answer or a failure; navigate sets DEMO.parado so that the page being left
    // asks for no more. Rectangles are scaled to device pixels: a left edge of 10.4 at ratio 1.5
    // is reported as 16.
    static const std::string script = R"JS(
"use strict";
const DEMO = { pagina: Math.random().toString(36).slice(2), seq: 0, parado: false };

// Every call is posted in the order made; the service puts reordered arrivals of one page
// back in order by their sequence number.
function registrar(fn, args) {
  const entrada = { fn: fn, args: Array.from(args), page: DEMO.pagina, seq: DEMO.seq++ };
  try {
    fetch('/demo/calls', { method: 'POST', keepalive: true,
      headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(entrada) });
  } catch (e) { /* the log below still shows it */ }
  if (typeof mostrarNoLog === 'function') mostrarNoLog(fn, entrada.args);
}

function descreverErro(e) {
  return e && e.name ? e.name + ': ' + e.message : String(e);
}

// Sends a page command through the client and records what the call gave back.
function notificar(texto) {
  let retorno, erro = '';
  try { retorno = external.Notificar(texto); } catch (e) { erro = descreverErro(e); }
  registrar('__notificar', [texto, typeof retorno, erro]);
}

function sondar(nome) {
  let retorno, erro = '';
  try {
    if (nome === 'noargs') retorno = external.Notificar();
    else if (nome === 'number') retorno = external.Notificar(42);
    else if (nome === 'object') retorno = external.Notificar({ texto: 'OnOpenCall' });
    else erro = 'sonda desconhecida';
  } catch (e) { erro = descreverErro(e); }
  registrar('__probe', [nome, typeof retorno, erro]);
}

// A page that misbehaves, the way pages do in the field.
function seComportarMal(como) {
  registrar('__misbehave', [como]);
  const esperarSemFim = function () {
    const x = new XMLHttpRequest();
    x.open('GET', '/demo/sem-resposta', false);
    x.send();
  };
  const ocupar = function () { for (;;) {} };
  switch (como) {
    case 'busy': setTimeout(ocupar, 50); break;
    case 'sync-xhr': setTimeout(esperarSemFim, 50); break;
    case 'close-then-sync-xhr':
      notificar('CloseChatWindow');
      esperarSemFim();
      break;
    case 'unload':
      window.addEventListener('beforeunload', function (e) { e.preventDefault(); e.returnValue = ''; });
      window.addEventListener('unload', ocupar);
      window.addEventListener('pagehide', esperarSemFim);
      break;
    case 'pending':
      for (let i = 0; i < 8; ++i) fetch('/demo/sem-resposta', { cache: 'no-store' }).catch(function () {});
      break;
    case 'heap': {
      // Grows until the JavaScript heap has no room left.
      const guardados = [];
      setTimeout(function crescer() {
        for (let i = 0; i < 64; ++i) guardados.push(new Array(1 << 16).fill(guardados.length + i + 0.5));
        setTimeout(crescer, 0);
      }, 50);
      break;
    }
    default: break;
  }
}

function executarAcao(acao) {
  switch (acao.kind) {
    case 'notificar': notificar(acao.text); break;
    case 'probe': sondar(acao.name); break;
    case 'misbehave': seComportarMal(acao.what); break;
    case 'navigate':
      DEMO.parado = true;
      registrar('__navigate', [acao.url]);
      location.href = acao.url;
      break;
    case 'frame': {
      const f = document.createElement('iframe');
      f.src = acao.url;
      (document.getElementById('frames') || document.body).appendChild(f);
      registrar('__frame', [acao.url]);
      break;
    }
    case 'link': adicionarLink(acao); break;
    case 'rect': registrar('__rect', [acao.selector].concat(retanguloNaPagina(acao.selector))); break;
    case 'value': {
      const el = document.querySelector(acao.selector);
      registrar('__value', [acao.selector, el ? String(el.value) : null]);
      break;
    }
    case 'dialog':
      // Later, so the queue's own request has ended before the page waits on the box.
      setTimeout(function () { abrirDialogo(acao); }, 0);
      break;
    case 'leave':
      window.addEventListener('beforeunload', function (e) {
        e.preventDefault();
        e.returnValue = 'Há uma conversa em andamento.';
      });
      registrar('__leave', []);
      break;
    case 'permission': pedirPermissao(acao.name); break;
    case 'open': {
      // A window the page opens by itself, with no click of the user's.
      const w = window.open(acao.url, '_blank');
      registrar('__open', ['script', w === null ? 'null' : typeof w]);
      break;
    }
    default: registrar('__unknown', [JSON.stringify(acao)]);
  }
}

// A link the attendant sends: into the conversation (or a frame's body), shown in full.
function adicionarLink(acao) {
  const a = document.createElement('a');
  a.id = acao.id;
  a.href = acao.url;
  a.textContent = acao.text || acao.url;
  a.style.display = 'inline-block';
  a.style.padding = '4px';
  if (acao.target) a.target = acao.target;
  if (acao.download !== undefined) a.download = acao.download;
  if (acao.open) {
    a.addEventListener('click', function (e) {
      e.preventDefault();
      const w = window.open(acao.url, '_blank');
      registrar('__open', [acao.id, w === null ? 'null' : typeof w]);
    });
  }
  const div = document.createElement('div');
  div.className = 'msg';
  div.appendChild(a);
  const alvo = document.getElementById('conversa') || document.body;
  alvo.appendChild(div);
  div.scrollIntoView({ block: 'nearest' });
  registrar('__link', [acao.id].concat(retanguloNaPagina('#' + acao.id)));
}

// An element's rectangle in device pixels of the page's viewport (x, y, width, height), or
// nothing when absent.
function retanguloNaPagina(seletor) {
  const el = document.querySelector(seletor);
  if (!el) return [];
  // A folded section is opened first: what is measured is about to be used.
  for (let p = el.parentElement; p; p = p.parentElement) {
    if (p.tagName === 'DETAILS') p.open = true;
  }
  el.scrollIntoView({ block: 'nearest' });
  const r = el.getBoundingClientRect(), k = window.devicePixelRatio || 1;
  return [Math.round(r.left * k), Math.round(r.top * k), Math.round(r.width * k),
          Math.round(r.height * k)];
}

function abrirDialogo(acao) {
  let resultado;
  if (acao.type === 'alert') resultado = alert(acao.text);
  else if (acao.type === 'confirm') resultado = confirm(acao.text);
  else if (acao.type === 'prompt') resultado = prompt(acao.text, acao.value || '');
  registrar('__dialog', [acao.type, resultado === undefined ? 'undefined' : resultado]);
}

// Asks for one of the browser's permissions and records what came of it.
async function pedirPermissao(nome) {
  let resultado;
  try {
    if (nome === 'notifications') {
      resultado = await Notification.requestPermission();
    } else if (nome === 'geolocation') {
      resultado = await new Promise(function (ok) {
        navigator.geolocation.getCurrentPosition(function () { ok('granted'); },
          function (e) { ok(e.code === e.PERMISSION_DENIED ? 'denied' : 'error ' + e.code); },
          { timeout: 10000 });
      });
    } else if (nome === 'camera' || nome === 'microphone') {
      const s = await navigator.mediaDevices.getUserMedia(
        nome === 'camera' ? { video: true } : { audio: true });
      s.getTracks().forEach(function (t) { t.stop(); });
      resultado = 'granted';
    } else if (nome === 'clipboard-read') {
      await navigator.clipboard.readText();
      resultado = 'granted';
    } else {
      resultado = 'unknown';
    }
  } catch (e) {
    resultado = 'denied: ' + (e && e.name ? e.name : String(e));
  }
  registrar('__permission', [nome, String(resultado)]);
}

// Commands queued by tests at run time, taken one at a time in order.
async function consultarComandos() {
  while (!DEMO.parado) {
    try {
      const r = await fetch('/demo/next-command', { cache: 'no-store' });
      if (r.status === 200) {
        const acao = await r.json();
        if (typeof aoReceberAcao === 'function') aoReceberAcao(acao);
        executarAcao(acao);
        continue;
      }
    } catch (e) { /* service gone or busy: try again */ }
    await new Promise(function (ok) { setTimeout(ok, 100); });
  }
}
)JS";
    return script;
}

// Joins the chat page's markup, style and script with the data of this access. The three resources
// stay separate until Preencher puts them together.
std::string PaginaChat(const TDadosPagina& dados) {
    auto valores = ValoresAcesso(dados);
    valores["ESTILO"] = nDemoRecursos::kChatCss;
    // The style and script are themselves values, so a mark written inside them would reach the
    // browser unfilled. Data the script needs must have its mark in kChatHtml itself.
    valores["SCRIPT"] = nDemoRecursos::kChatJs;
    valores["TOKEN_VALIDO"] = dados.tokenValido ? "true" : "false";
    // The commands are free text, so they are quoted as JSON first and then kept from closing the
    // script element. ParaScript has to come last, as it works on the finished JSON.
    valores["ROTEIRO"] = ParaScript(ListaJson(dados.roteiro));
    valores["INTERVALO"] = std::to_string(dados.intervaloRoteiroMs);
    // In the markup itself, so that the frame loads (or fails) before the page's load ends.
    valores["FRAMES"] =
        dados.urlFrame.empty()
            ? std::string()
            : "<iframe src=\"" + nDemoTexto::EscaparHtml(dados.urlFrame) + "\"></iframe>";
    // Each mark needs its entry by now, even an empty one: without a frame address FRAMES maps to
    // "", which removes the mark, whereas a missing entry would leave it visible on the page.
    return Preencher(nDemoRecursos::kChatHtml, valores);
}

// Both request pages share one template and differ only in title and body: novo gives the form for
// a new request, otherwise the list of existing ones.
std::string PaginaServico(bool novo, const TDadosPagina& dados) {
    // The script looks up the form by its id and skips the submit handler when there is none, as
    // on the list page. Submitting sends nothing to the service: the handler cancels the browser's
    // own submission and only shows the confirmation text. On load the page records its address
    // together with the fields.
    std::string html = R"PAGE(<!DOCTYPE html>
<html lang="pt-BR"><head><meta charset="utf-8"><title>{{TITULO}}</title>
<style>{{ESTILO}}</style>
<script src="/demo/comum.js"></script>
</head><body>
<header><h1>{{TITULO}}</h1><p>{{PRODUTO}} · {{USUARIO}}</p></header>
<main>{{CORPO}}
<details><summary>Dados do acesso</summary>{{CAMPOS}}</details>
</main>
<script>
const CAMPOS = {{CAMPOS_JSON}};
window.addEventListener('load', function () { registrar('__loaded', [location.href, CAMPOS]); });
const form = document.getElementById('pedido');
if (form) form.addEventListener('submit', function (e) {
  e.preventDefault();
  document.getElementById('resultado').textContent =
    'Solicitação registrada. Você receberá a resposta por e-mail.';
});
</script>
</body></html>
)PAGE";
    // The ids pedido and resultado are the ones the template's script looks for, so they must
    // change together. This text goes in as a value, so it cannot hold marks of its own.
    const std::string corpoNovo = R"HTML(
<form id="pedido" class="conversa">
  <div class="linha"><input type="text" placeholder="Assunto" aria-label="Assunto" required></div>
  <div class="linha"><input type="text" placeholder="Descreva o que precisa" aria-label="Descrição"></div>
  <button class="primario" type="submit">Enviar solicitação</button>
  <p id="resultado"></p>
</form>)HTML";
    // The rows are fixed sample data and do not depend on the access. The table borrows the campos
    // class to get the same style as the access fields.
    const std::string corpoListar = R"HTML(
<div class="conversa"><table class="campos">
  <tr><th>Nº</th><th>Assunto</th><th>Situação</th></tr>
  <tr><td>1024</td><td>Emissão de nota fiscal</td><td>Em andamento</td></tr>
  <tr><td>1017</td><td>Backup do banco de dados</td><td>Concluído</td></tr>
  <tr><td>0998</td><td>Cadastro de usuários</td><td>Concluído</td></tr>
</table></div>)HTML";
    // Starts from the shared values and adds the three this template needs besides.
    auto valores = ValoresAcesso(dados);
    valores["ESTILO"] = kEstilo;
    valores["CORPO"] = novo ? corpoNovo : corpoListar;
    // The title fills two places, the title element and the heading. It goes in unescaped, which
    // is fine for these two constants but would not be for text taken from the token.
    valores["TITULO"] = novo ? "Solicitação de Serviços" : "Consultar Serviços";
    return Preencher(html, valores);
}

// A page of another origin that tries to command the client's window and records what came of it.
// It then polls for commands like the others, so a test can go on steering it.
std::string PaginaEstrangeira() {
    // The answer functions are set while the page is still being parsed, so a call from the client
    // before the load event is recorded too. Each attempt has its own try: if external is missing
    // or refuses, the record holds "undefined" and the error text, and the next command is still
    // tried.
    return R"PAGE(<!DOCTYPE html>
<html lang="pt-BR"><head><meta charset="utf-8"><title>Outra origem</title>
<script src="/demo/comum.js"></script></head>
<body><h1>Página de outra origem</h1>
<p>Esta página não pertence ao serviço de atendimento e tenta comandar a janela.</p>
<script>
// The chat page's answer functions: whatever the client hands to this page is recorded.
['uploadFile', 'enabledButton', 'notifySendPrintScreen', 'notifySendFile'].forEach(function (fn) {
  window[fn] = function () { registrar(fn, arguments); };
});
window.addEventListener('load', function () {
  registrar('__loaded', [location.href]);
  ['OnOpenCall', 'CloseChatWindow'].forEach(function (cmd) {
    let retorno, erro = '';
    try { retorno = external.Notificar(cmd); } catch (e) { erro = descreverErro(e); }
    registrar('__foreign', [cmd, typeof retorno, erro]);
  });
  consultarComandos();
});
</script></body></html>
)PAGE";
}

std::string PaginaFrame() {
    return R"PAGE(<!DOCTYPE html>
<html lang="pt-BR"><head><meta charset="utf-8"><title>Quadro</title>
<script src="/demo/comum.js"></script></head>
<body style="font: 11px sans-serif; margin: 4px">Quadro de outra origem
<script>
window.addEventListener('load', function () {
  registrar('__loaded', [location.href]);
  // ?tentativa=<name>: that way of calling alone; ?dentro=<address>: a frame of that address
  // inside this one.
  const pedido = new URLSearchParams(location.search);
  const so = pedido.get('tentativa');
  if (pedido.get('dentro')) {
    const f = document.createElement('iframe');
    f.src = pedido.get('dentro');
    document.body.appendChild(f);
  }
  const tentativas = {
    'parent.external': function () { return parent.external.Notificar('OnOpenCall'); },
    'window.external': function () { return window.external.Notificar('OnOpenCall'); },
    'top.external': function () { return top.external.Notificar('OnOpenCall'); },
    'external': function () { return external.Notificar('OnOpenCall'); }
  };
  Object.keys(tentativas).forEach(function (nome) {
    if (so && so !== nome) return;
    let retorno, erro = '';
    try { retorno = tentativas[nome](); } catch (e) { erro = descreverErro(e); }
    registrar('__frame_attempt', [nome, typeof retorno, erro]);
  });
  registrar('__frame_done', [location.href]);
});
</script></body></html>
)PAGE";
}

// Times the round trip from the page to the client and back: each round sends OnOpenCall and ends
// when the client calls buildRemoteButton. With voltas at 100 the client gets 120 calls, since 20
// unmeasured rounds come first. Zero or a negative count still runs those 20 and posts an empty
// list.
std::string PaginaBenchBridge(int voltas) {
    // The waiting function is stored before Notificar is called, so an answer that arrives during
    // the call is not lost, and it is cleared before it runs, so a second answer to the same round
    // does nothing. Rounds run strictly one after another; if an answer never comes, the page
    // waits on and posts no results. The shared script is not loaded, so no call records are
    // posted while the clock runs.
    std::string html = R"PAGE(<!DOCTYPE html>
<html lang="pt-BR"><head><meta charset="utf-8"><title>Medição da ponte</title></head>
<body><p id="estado">Medindo…</p>
<script>
const VOLTAS = {{VOLTAS}};
let aguardando = null;
function buildRemoteButton(tools) { if (aguardando) { const f = aguardando; aguardando = null; f(); } }
function volta() { return new Promise(function (ok) { aguardando = ok; external.Notificar('OnOpenCall'); }); }
window.addEventListener('load', async function () {
  const tempos = [];
  for (let i = 0; i < 20; i++) await volta();
  for (let i = 0; i < VOLTAS; i++) {
    const t0 = performance.now();
    await volta();
    tempos.push(performance.now() - t0);
  }
  document.getElementById('estado').textContent = 'Concluído: ' + tempos.length + ' voltas';
  fetch('/demo/bench-results', { method: 'POST', keepalive: true,
    headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ tempos: tempos }) });
});
</script></body></html>
)PAGE";
    // A plain replacement is enough for a single mark whose value is a number, as digits cannot
    // form a mark.
    Substituir(html, "{{VOLTAS}}", std::to_string(voltas));
    return html;
}

} // namespace nDemoPaginas
