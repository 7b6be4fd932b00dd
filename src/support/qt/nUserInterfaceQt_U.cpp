#include "support/qt/nUserInterfaceQt_U.h"

#include "platform/nPlatform_U.h"
#include "support/qt/nDialogs_U.h"

#include <QStringList>

namespace nUserInterfaceQt {

namespace {

QString Padroes(const QString& APadroes) {
    QStringList lista = APadroes.split(u';', Qt::SkipEmptyParts);
    for (QString& p : lista) {
        p = p.trimmed();
    }
    lista.removeAll(QString());
    return lista.join(u' ');
}

} // namespace

void TnUserInterfaceQt::ShowMessage(const std::string& texto) {
    TnOrvaneUtils::ShowMessage(QString::fromStdString(texto));
}

void TnUserInterfaceQt::MensagemAvisoOk(const std::string& texto) {
    TnOrvaneUtils::MensagemAvisoOk(QString::fromStdString(texto));
}

std::string TnUserInterfaceQt::AbrirArquivo(const std::string& titulo, const std::string& filtro,
                                            const std::string& extensaoPadrao) {
    const QString escolhido = TnOrvaneUtils::EscolherArquivo(
        QString::fromStdString(titulo),
        filtro.empty() ? QString() : FiltroParaQt(QString::fromStdString(filtro)),
        QString::fromStdString(extensaoPadrao));
    return escolhido.isEmpty() ? std::string() : CaminhoDoDialogo(escolhido);
}

void Instalar() {
    // Static, so that the pointer handed to the core stays valid after this function returns.
    static TnUserInterfaceQt ui;
    nUserInterface::SetUserInterface(&ui);
}

std::string CaminhoDoDialogo(const QString& ACaminho) {
    return nPlatform::CaminhoNativo(ACaminho.toStdString());
}

QString FiltroParaQt(const QString& AFiltro) {
    const QStringList partes = AFiltro.split(u'|');
    if (partes.size() == 1) {
        const QString texto = AFiltro.trimmed();
        // A bare ".exe" names no pattern: to Qt it would match only a file called ".exe".
        if (texto.startsWith(u'.') && !texto.contains(u'*') && !texto.contains(u'?')) {
            return texto + QStringLiteral(" (*") + texto + u')';
        }
        return texto;
    }
    QStringList filtros;
    for (qsizetype i = 0; i + 1 < partes.size(); i += 2) {
        filtros << partes[i] + QStringLiteral(" (") + Padroes(partes[i + 1]) + u')';
    }
    return filtros.join(QStringLiteral(";;"));
}

} // namespace nUserInterfaceQt
