#include <QApplication>

#include "settings-removal/SettingsRemoval.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    RunSettingsRemoval();
    return 0; // whatever the answer or the outcome
}
