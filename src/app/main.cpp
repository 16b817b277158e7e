// The cart player's executable.

#include "accessories/frm_debug_ecran.h"
#include "accessories/frm_select_base.h"
#include "foundation/erreurs.h"
#include "foundation/log_lignes.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZQ3_Rotalier"));
    FrmSelectBase::Installe();
    InstalleFenetresAccessoires();
    TraceLog(-1, -1, -1, QStringLiteral("ZQ3_Rotalier: Start"), true, false);
    for (const QString& ligne : ListeIncidents().Items())
        std::fprintf(stderr, "%s\n", ligne.toLocal8Bit().constData());
    return 0;
}
