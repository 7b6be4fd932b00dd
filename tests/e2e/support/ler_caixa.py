#!/usr/bin/python3
# Prints the texts of a window of a running program as its accessibility tree gives them,
# one "role<TAB>text" line each (labels, then buttons, in tree order).
#   ler_caixa.py PID TITLE
# Needs the session's accessibility bus (AT-SPI) and a program that publishes its widgets
# there (Qt: QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1).
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

PAPEIS = ("label", "push button", "text", "static")


def percorrer(no, saida, profundidade=0):
    if profundidade > 15:
        return
    try:
        papel, nome = no.get_role_name(), no.get_name()
    except Exception:
        return
    if papel in PAPEIS and nome:
        saida.append(papel + "\t" + nome.replace("\n", "\\n"))
    for i in range(no.get_child_count()):
        filho = no.get_child_at_index(i)
        if filho:
            percorrer(filho, saida, profundidade + 1)


def main():
    if len(sys.argv) == 1:
        # Only wakes the accessibility bus up, so that programs started later find it.
        Atspi.get_desktop(0).get_child_count()
        return 0
    pid, titulo = int(sys.argv[1]), sys.argv[2]
    area = Atspi.get_desktop(0)
    for i in range(area.get_child_count()):
        app = area.get_child_at_index(i)
        if not app or app.get_process_id() != pid:
            continue
        for j in range(app.get_child_count()):
            janela = app.get_child_at_index(j)
            if janela and janela.get_name() == titulo:
                saida = []
                percorrer(janela, saida)
                print("\n".join(saida))
                return 0
    return 1


sys.exit(main())
