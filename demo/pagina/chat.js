"use strict";
// The demo's support chat: a scripted attendant who answers the customer, the buttons a
// customer expects (screenshot, attachment, end), the page functions the client calls, and the
// developer's tools (free command, call log, access data) folded away below.
//
// Everything that comes from outside (the client's calls, the token's fields, the customer's
// own words) goes into the page as text, never as markup.

const EXTENSOES = 'pdf;png;jpg;jpeg;txt;xml';
const PERGUNTA_ENCERRAR = 'Deseja encerrar o atendimento?';

const estado = {
  // Set once the page is driven from outside (the service's script, the command queue): then
  // only what was asked for happens in it. The scripted attendant keeps out of the
  // conversation, and the end of the chat leaves the window open.
  deFora: false,
  encerrado: false,
  chamadoAberto: false,
  mensagensDoCliente: 0,
  // Uploads under way, by kind ("captura", "arquivo"): their line in the conversation.
  enviando: {},
  // The kind of the upload whose end was announced last: uploadFile follows that call.
  ultimoFim: '',
  respostaPadrao: 0,
};

const $ = function (id) { return document.getElementById(id); };
const rolagem = $('rolagem');
const conversa = $('conversa');

function primeiroNome() {
  const nome = String(CAMPOS.NomeUsuario || '').trim();
  return nome ? nome.split(/\s+/)[0] : '';
}

function hora() {
  const d = new Date();
  return String(d.getHours()).padStart(2, '0') + ':' + String(d.getMinutes()).padStart(2, '0');
}

function criar(tag, classe, texto) {
  const el = document.createElement(tag);
  if (classe) el.className = classe;
  if (texto !== undefined) el.textContent = texto;
  return el;
}

// Keeps the newest line in view while the reader is at the end of the conversation.
function acrescentar(el) {
  const noFim = rolagem.scrollHeight - rolagem.scrollTop - rolagem.clientHeight < 40;
  conversa.appendChild(el);
  if (noFim) rolagem.scrollTop = rolagem.scrollHeight;
  return el;
}

function linhaSistema(texto, erro) {
  return acrescentar(criar('div', erro ? 'sistema erro' : 'sistema', texto));
}

function balao(quem, texto) {
  const div = criar('div', 'msg ' + quem);
  if (texto) div.appendChild(document.createTextNode(texto));
  return div;
}

function carimbar(div) {
  div.appendChild(criar('span', 'hora', hora()));
  return div;
}

function botaoAcao(texto, classe, aoClicar) {
  const b = criar('button', 'acao' + (classe ? ' ' + classe : ''), texto);
  b.type = 'button';
  b.addEventListener('click', aoClicar);
  return b;
}

function habilitar(seletor, sim) {
  let alvos = [];
  try { alvos = document.querySelectorAll(seletor); } catch (e) { return; }
  alvos.forEach(function (el) { el.disabled = !sim; });
}

// Only web addresses become links; anything else stays plain text.
function enderecoWeb(texto) {
  try {
    const u = new URL(String(texto), location.href);
    return u.protocol === 'http:' || u.protocol === 'https:' ? u.href : '';
  } catch (e) {
    return '';
  }
}

// --- The keyboard ---

// The message field gets the keyboard back: at the start, after every button and after every
// answer of the client's, so that what the customer types next is the message (a button that
// kept it would take the next space for a click, and the client's file dialog would open
// again). Not once the chat is over, nor from a field the customer is typing in (the
// developer's tools).
function devolverTeclado() {
  const campo = $('mensagem');
  const ativo = document.activeElement;
  if (estado.encerrado || (ativo && ativo !== campo && ativo.matches('input, textarea'))) return;
  campo.focus({ preventScroll: true });
}

// A call of the client's: recorded, then the keyboard goes back to the message field.
function respostaDoCliente(fn, args) {
  registrar(fn, args);
  devolverTeclado();
}

// --- What the customer does ---

// The buttons are disabled once the client says the upload started (notifySendPrintScreen):
// a capture that fails tells the page nothing, and would leave them disabled for good.
function pedirCaptura() {
  if (estado.encerrado) return;
  notificar('PrintScreenClient');
}

function anexarArquivo() {
  if (estado.encerrado) return;
  notificar('FileUploadClient|' + EXTENSOES);
}

function enviarMensagem() {
  const campo = $('mensagem');
  const texto = campo.value.trim();
  if (!texto || estado.encerrado) return;
  campo.value = '';
  registrar('__mensagem', [texto]);
  acrescentar(carimbar(balao('usuario', texto)));
  estado.mensagensDoCliente++;
  responderAoCliente(texto);
}

// --- The scripted attendant ---

let falas = Promise.resolve();

function situacao(texto, fora) {
  const p = $('situacao');
  p.textContent = texto;
  p.classList.toggle('fora', !!fora);
}

function esperar(ms) {
  return new Promise(function (ok) { setTimeout(ok, ms); });
}

// The attendant types for a moment, then says `texto` (with buttons under it when given).
// `depois` runs once the line is shown. The greeting does not flash the window; later lines
// do when the customer is in another window.
function atendenteDiz(texto, botoes, depois, opcoes) {
  const o = opcoes || {};
  falas = falas.then(async function () {
    if (estado.deFora || estado.encerrado) return;
    await esperar(o.pausa === undefined ? 500 : o.pausa);
    if (estado.deFora || estado.encerrado) return;
    situacao('digitando…');
    $('digitando').hidden = false;
    rolagem.scrollTop = rolagem.scrollHeight;
    await esperar(Math.min(2200, 700 + texto.length * 18));
    $('digitando').hidden = true;
    if (estado.deFora || estado.encerrado) {
      return;
    }
    situacao('online');
    const div = balao('atendente', texto);
    if (botoes && botoes.length) {
      const acoes = criar('div', 'acoes');
      botoes.forEach(function (b) { acoes.appendChild(b); });
      div.appendChild(acoes);
    }
    acrescentar(carimbar(div));
    if (!o.saudacao && !document.hasFocus()) notificar('OnReceiveMessage');
    if (depois) depois();
  });
}

function conduzirDeFora() {
  estado.deFora = true;
  $('digitando').hidden = true;
  if (!estado.encerrado) situacao('online');
}

function pedidoDeCaptura(texto) {
  const b = botaoAcao('Enviar captura de tela', 'screenshot-button', pedirCaptura);
  atendenteDiz(texto, [b]);
}

function pedidoDeArquivo(texto) {
  atendenteDiz(texto, [botaoAcao('Anexar arquivo', 'fileinput-button', anexarArquivo)]);
}

function abrirChamado() {
  if (estado.chamadoAberto) return;
  notificar('OnOpenCall');
}

const RESPOSTAS_PADRAO = [
  'Certo, estou verificando aqui.',
  'Entendi. Pode me contar um pouco mais?',
  'Um momento, por favor, estou consultando o seu cadastro.',
];

function responderAoCliente(texto) {
  const t = texto.toLowerCase();
  if (estado.mensagensDoCliente === 1) {
    atendenteDiz('Obrigada, ' + (primeiroNome() || 'pelo contato') +
                 '. Vou abrir um chamado para acompanhar o seu caso.', null, abrirChamado);
    pedidoDeCaptura('Pode me mandar uma captura da tela onde aparece o problema? ' +
                    'É só clicar no botão abaixo.');
  } else if (/tela|captura|print|imagem|foto/.test(t)) {
    pedidoDeCaptura('Claro! Clique abaixo e eu recebo a imagem da sua tela.');
  } else if (/arquivo|anexo|anexar|documento|pdf|planilha|xml/.test(t)) {
    pedidoDeArquivo('Pode anexar pelo botão abaixo: PDF, PNG, JPG, TXT ou XML de até 10 MB.');
  } else if (/remot|acess|conect|anydesk|vnc/.test(t)) {
    if (estado.chamadoAberto) {
      atendenteDiz('Para eu acessar o seu computador, escolha o programa no quadro ' +
                   '"Acesso remoto" acima.');
    } else {
      atendenteDiz('Vou abrir o chamado e já te mostro como liberar o acesso.', null, abrirChamado);
    }
  } else if (/obrigad|valeu|agrade/.test(t)) {
    atendenteDiz('Por nada! Posso ajudar em mais alguma coisa?');
  } else if (/tchau|encerr|era isso|só isso|resolvid/.test(t)) {
    atendenteDiz('Que bom! Quando quiser, clique em "Encerrar" lá em cima para finalizar.');
  } else {
    atendenteDiz(RESPOSTAS_PADRAO[estado.respostaPadrao++ % RESPOSTAS_PADRAO.length]);
  }
}

// --- The developer's tools ---

// Every recorded call, in a compact list of its own; the conversation keeps the messages.
function mostrarNoLog(fn, args) {
  if (fn === '__loaded') return;
  const li = document.createElement('li');
  li.textContent = fn + '(' + args.map(function (a) { return JSON.stringify(a); }).join(', ') + ')';
  $('registro').appendChild(li);
  $('totalRegistro').textContent = String($('registro').children.length);
}

// --- The functions the client calls ---

function buildRemoteButton(tools) {
  respostaDoCliente('buildRemoteButton', arguments);
  let cartao = $('acessoRemoto');
  const novo = !cartao;
  if (novo) {
    cartao = criar('div', 'cartao');
    cartao.id = 'acessoRemoto';
    cartao.appendChild(criar('strong', '', 'Acesso remoto'));
    cartao.appendChild(criar('p', '', 'Se precisar, a atendente pode ver e usar a sua tela ' +
                                      'para ajudar. Escolha o programa instalado:'));
    const grade = criar('div', 'acoes');
    grade.id = 'ferramentas';
    cartao.appendChild(grade);
  }
  const grade = $('ferramentas') || cartao.querySelector('.acoes');
  grade.textContent = '';
  (Array.isArray(tools) ? tools : []).forEach(function (t) {
    const nome = String(t && t.name !== undefined ? t.name : '');
    const id = String(t && t.id !== undefined ? t.id : '');
    const b = botaoAcao(nome, '', function () {
      linhaSistema('Você escolheu ' + nome + ' para o acesso remoto.');
      // The session shows once the client says the request went out (notifyEvent): a tool
      // that is not installed, or whose picker the customer cancels, starts none.
      notificar('ConnectRemoteAttendantListening|' + $('enderecoAtendente').value + '|' + id);
    });
    b.dataset.ferramenta = id;
    grade.appendChild(b);
  });
  const fim = botaoAcao('Encerrar acesso remoto', 'secundaria', function () {
    notificar('CloseVNCConnection');
    linhaSistema('Acesso remoto encerrado.');
    fim.hidden = true;
  });
  fim.id = 'encerrarRemoto';
  fim.hidden = true;
  grade.appendChild(fim);
  if (novo) {
    estado.chamadoAberto = true;
    linhaSistema('Chamado aberto pela atendente.');
    acrescentar(cartao);
  }
}

function notifySendPrintScreen() {
  respostaDoCliente('notifySendPrintScreen', arguments);
  habilitar('.screenshot-button', false);
  estado.enviando.captura = linhaSistema('Enviando captura de tela…');
}

function notifySendFile() {
  respostaDoCliente('notifySendFile', arguments);
  habilitar('.fileinput-button', false);
  estado.enviando.arquivo = linhaSistema('Enviando arquivo…');
}

// The end of an upload; when no uploadFile follows, the upload failed (the client has shown
// its error box).
function enabledButton(selector) {
  respostaDoCliente('enabledButton', arguments);
  habilitar(selector, true);
  const tipo = String(selector).indexOf('screenshot') >= 0 ? 'captura' : 'arquivo';
  estado.ultimoFim = tipo;
  const linha = estado.enviando[tipo];
  if (!linha) return;
  setTimeout(function () {
    if (estado.enviando[tipo] !== linha) return;
    delete estado.enviando[tipo];
    linha.className = 'sistema erro';
    linha.textContent = tipo === 'captura' ? 'A captura de tela não foi enviada.'
                                           : 'O arquivo não foi enviado.';
  }, 1500);
}

function processfailSendFile() {
  respostaDoCliente('processfailSendFile', arguments);
  const tipos = EXTENSOES.split(';');
  linhaSistema('O arquivo escolhido não pode ser enviado: são aceitos arquivos ' +
               tipos.slice(0, -1).join(', ') + ' ou ' + tipos[tipos.length - 1] +
               ' de até 10 MB.', true);
}

function uploadFile(name, url) {
  respostaDoCliente('uploadFile', arguments);
  const tipo = estado.ultimoFim || 'arquivo';
  estado.ultimoFim = '';
  const linha = estado.enviando[tipo];
  delete estado.enviando[tipo];
  const nome = String(name);
  const endereco = enderecoWeb(url);
  const div = balao('usuario');
  div.classList.add('com-anexo');
  const anexo = criar(endereco ? 'a' : 'div', 'anexo');
  if (endereco) {
    anexo.href = endereco;
    anexo.target = '_blank';
    anexo.title = nome;
  }
  if (endereco && /\.(jpe?g|png|gif|webp)$/i.test(nome)) {
    const img = criar('img');
    // The picture takes its height once loaded: stay at the end if the reader was there.
    img.addEventListener('load', function () {
      if (rolagem.scrollHeight - rolagem.scrollTop - rolagem.clientHeight < img.height + 40) {
        rolagem.scrollTop = rolagem.scrollHeight;
      }
    });
    img.src = endereco;
    img.alt = nome;
    anexo.appendChild(img);
  }
  anexo.appendChild(criar('span', '', nome));
  div.appendChild(anexo);
  carimbar(div);
  if (linha) linha.remove();
  acrescentar(div);
  if (tipo === 'captura') {
    atendenteDiz('Recebi a imagem, obrigada! Já estou vendo o que aconteceu.');
    if (estado.chamadoAberto) {
      atendenteDiz('Se quiser, posso acessar o seu computador para corrigir: ' +
                   'escolha VNC ou Any Desk no quadro "Acesso remoto".');
    }
  } else {
    atendenteDiz('Recebi o arquivo ' + nome + '. Vou analisar e já te respondo.');
  }
}

// The chat is over: the page closes the window itself. Left open, its close would ask
// whether to leave without the rating, which a finished chat no longer offers.
function closeChat() {
  registrar('closeChat', arguments);
  if (estado.encerrado) return;
  estado.encerrado = true;
  $('digitando').hidden = true;
  situacao('atendimento encerrado', true);
  linhaSistema('Atendimento encerrado. Obrigado pelo contato!');
  $('compositor').hidden = true;
  $('encerrado').hidden = false;
  $('encerrar').disabled = true;
  $('fecharJanela').focus();
  if (!estado.deFora) notificar('CloseChatWindow');
}

// The remote-assistance request went out: the session now runs, and can be ended.
function notifyEvent(text, flag) {
  respostaDoCliente('notifyEvent', arguments);
  linhaSistema(String(text));
  const fim = $('encerrarRemoto');
  if (fim) fim.hidden = false;
}

function sendInteractionToAttendant(text) {
  respostaDoCliente('sendInteractionToAttendant', arguments);
  linhaSistema('Para a atendente: ' + String(text));
  atendenteDiz('Recebi o seu pedido de acesso. Aguarde um instante enquanto eu conecto.');
}

// --- Wiring ---

$('enviarCaptura').addEventListener('click', pedirCaptura);
$('anexarArquivo').addEventListener('click', anexarArquivo);
$('enviarMensagem').addEventListener('click', enviarMensagem);
$('mensagem').addEventListener('keydown', function (e) {
  if (e.key === 'Enter') enviarMensagem();
});
$('encerrar').addEventListener('click', function () {
  notificar('CloseChatWindowWithQuery|' + PERGUNTA_ENCERRAR);
});
$('fecharJanela').addEventListener('click', function () { notificar('CloseChatWindow'); });

document.querySelectorAll('#desenvolvedor button[data-cmd]').forEach(function (b) {
  b.addEventListener('click', function () {
    if (b.classList.contains('screenshot-button')) habilitar('.screenshot-button', false);
    notificar(b.dataset.cmd);
  });
});
$('enviarArquivo').addEventListener('click', function () {
  notificar('FileUploadClient|' + $('extensoes').value);
});
$('conectarRemoto').addEventListener('click', function () {
  notificar('ConnectRemoteAttendantListening|' + $('enderecoAtendente').value);
});
function enviarTextoLivre() {
  const campo = $('textoLivre');
  notificar(campo.value);
  campo.value = '';
}
$('enviarTexto').addEventListener('click', enviarTextoLivre);
$('textoLivre').addEventListener('keydown', function (e) {
  if (e.key === 'Enter') enviarTextoLivre();
});

// Commands and actions from the queue (the developer's or a test's): all but the measuring
// ones drive the page from outside.
function aoReceberAcao(acao) {
  if (acao.kind !== 'rect' && acao.kind !== 'value') conduzirDeFora();
}

// A button keeps the keyboard once pressed: it goes back to the message field (after the
// button's own work, which asks the client for what it opens later).
document.addEventListener('click', function (e) {
  if (e.target.closest('button')) devolverTeclado();
});

window.addEventListener('load', function () {
  registrar('__loaded', [location.href, CAMPOS]);
  const produto = String(CAMPOS.NomeProdutoEVersao || '').trim();
  const usuario = String(CAMPOS.NomeUsuario || '').trim();
  linhaSistema('Atendimento' + (produto ? ' de ' + produto : '') +
               (usuario ? ' para ' + usuario : ''));
  if (!TOKEN_VALIDO) {
    linhaSistema('Não foi possível ler os dados do acesso.', true);
  }
  devolverTeclado();
  const nome = primeiroNome();
  atendenteDiz('Olá' + (nome ? ', ' + nome : '') + '! Eu sou a Marina, do suporte Orvane. ' +
               'Em que posso ajudar?', null, null, { saudacao: true, pausa: 600 });
  ROTEIRO.forEach(function (cmd, i) {
    setTimeout(function () {
      conduzirDeFora();
      notificar(cmd);
    }, INTERVALO_ROTEIRO * (i + 1));
  });
  consultarComandos();
});
