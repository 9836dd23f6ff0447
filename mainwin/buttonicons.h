// Icons of the small clear and print buttons over the tables and report boxes.
#pragma once

#include <QIcon>

QIcon PrinterIcon();
QIcon ClearIcon();
