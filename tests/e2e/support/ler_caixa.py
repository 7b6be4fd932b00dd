#!/usr/bin/python3
# Prints the texts of a window of a running program as its accessibility tree gives them,
# one "role<TAB>text" line each (labels, then buttons, in tree order).
#   ler_caixa.py PID TITLE
# With several windows of that title (a box titled as its window), a dialog's wins.
#   ler_caixa.py --menu PID SECONDS
# Prints "pronto" once it listens, then the items of the next popup menu the program shows,
# one "name<TAB>enabled (1/0)<TAB>x<TAB>y<TAB>width<TAB>height" line each (screen pixels,
# separators left out); ends with code 1 when no menu came within SECONDS.
#   ler_caixa.py --arvore PID TITLE
# Prints every object of that window that a screen reader would speak of, visible or not,
# one "role<TAB>name<TAB>percent<TAB>description<TAB>showing (1/0)<TAB>focused (1/0)" line each;
# percent is what a value (a progress bar) says in hundredths of its range, else empty.
# Needs the session's accessibility bus (AT-SPI) and a program that publishes its widgets
# there (Qt: QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1).
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# By role, not by the role's name: AT-SPI renamed some between releases ("push button" is
# "button" in newer releases).
PAPEIS = (Atspi.Role.LABEL, Atspi.Role.PUSH_BUTTON, Atspi.Role.TEXT, Atspi.Role.STATIC)
PAPEIS_CAIXA = (Atspi.Role.DIALOG, Atspi.Role.ALERT, Atspi.Role.FILE_CHOOSER)


def percorrer(no, saida, profundidade=0):
    if profundidade > 15:
        return
    try:
        papel, nome = no.get_role(), no.get_name()
    except Exception:
        return
    if papel in PAPEIS and nome:
        saida.append(no.get_role_name() + "\t" + nome.replace("\n", "\\n"))
    for i in range(no.get_child_count()):
        filho = no.get_child_at_index(i)
        if filho:
            percorrer(filho, saida, profundidade + 1)


def porcento(no):
    try:
        if "Value" not in no.get_interfaces():
            return ""
        minimo = Atspi.Value.get_minimum_value(no)
        maximo = Atspi.Value.get_maximum_value(no)
        atual = Atspi.Value.get_current_value(no)
    except Exception as e:
        return "erro " + str(e)
    if maximo <= minimo:
        return ""
    return str(round((atual - minimo) * 100 / (maximo - minimo)))


NOMES_DE_PAPEIS = {Atspi.Role.PUSH_BUTTON: "push button", Atspi.Role.PROGRESS_BAR: "progress bar",
                   Atspi.Role.IMAGE: "image", Atspi.Role.ENTRY: "entry", Atspi.Role.LABEL: "label"}


def arvore(no, saida, profundidade=0):
    if profundidade > 40:
        return
    try:
        # The same name for a role in every AT-SPI release (2.56 calls a push button "button").
        papel = NOMES_DE_PAPEIS.get(no.get_role(), no.get_role_name())
        nome, descricao = no.get_name(), no.get_description()
        estados = no.get_state_set()
    except Exception:
        return
    if nome or descricao or papel in ("progress bar", "image", "push button", "entry"):
        linha = [papel, nome or "", porcento(no), descricao or "",
                 "1" if estados.contains(Atspi.StateType.SHOWING) else "0",
                 "1" if estados.contains(Atspi.StateType.FOCUSED) else "0"]
        saida.append("\t".join(c.replace("\n", "\\n").replace("\t", " ") for c in linha))
    for i in range(no.get_child_count()):
        filho = no.get_child_at_index(i)
        if filho:
            arvore(filho, saida, profundidade + 1)


def itens_do_menu(menu):
    linhas = []
    for i in range(menu.get_child_count()):
        item = menu.get_child_at_index(i)
        if not item or item.get_role() != Atspi.Role.MENU_ITEM:
            continue
        ativo = item.get_state_set().contains(Atspi.StateType.ENABLED)
        r = item.get_extents(Atspi.CoordType.SCREEN)
        linhas.append("\t".join([item.get_name(), "1" if ativo else "0",
                                 str(r.x), str(r.y), str(r.width), str(r.height)]))
    return linhas


def esperar_menu(pid, segundos):
    # A popup menu is no child of its application in the tree: it is met when it shows.
    achado = []

    def evento(e):
        try:
            fonte = e.source
            if (e.detail1 == 1 and fonte.get_role() == Atspi.Role.POPUP_MENU
                    and fonte.get_process_id() == pid):
                achado.extend(itens_do_menu(fonte))
                Atspi.event_quit()
        except Exception:
            pass

    ouvinte = Atspi.EventListener.new(evento)
    ouvinte.register("object:state-changed:showing")
    print("pronto", flush=True)
    GLib.timeout_add(int(segundos * 1000), lambda: Atspi.event_quit() or False)
    Atspi.event_main()
    ouvinte.deregister("object:state-changed:showing")
    if not achado:
        return 1
    print("\n".join(achado), flush=True)
    return 0


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--menu":
        return esperar_menu(int(sys.argv[2]), float(sys.argv[3]))
    if len(sys.argv) == 1:
        # Only wakes the accessibility bus up, so that programs started later find it.
        Atspi.get_desktop(0).get_child_count()
        return 0
    completa = len(sys.argv) == 4 and sys.argv[1] == "--arvore"
    if completa:
        del sys.argv[1]
    pid, titulo = int(sys.argv[1]), sys.argv[2]
    area = Atspi.get_desktop(0)
    for i in range(area.get_child_count()):
        app = area.get_child_at_index(i)
        if not app or app.get_process_id() != pid:
            continue
        janelas = []
        for j in range(app.get_child_count()):
            janela = app.get_child_at_index(j)
            if janela and janela.get_name() == titulo:
                janelas.append(janela)
        caixas = [j for j in janelas if j.get_role() in PAPEIS_CAIXA]
        if caixas or janelas:
            saida = []
            (arvore if completa else percorrer)((caixas or janelas)[0], saida)
            print("\n".join(saida))
            return 0
    return 1


sys.exit(main())
