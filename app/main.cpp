#include "resources/Fonts.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    tolvenar::resources::installFonts();
    QWidget placeholder;
    placeholder.show();
    return app.exec();
}
