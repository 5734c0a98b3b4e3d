#pragma once
// Icons of the To-Do list's toolbar, painted in code at 16, 24 and 32 px.
#include <QIcon>

enum class ToDoIcon { Save, Heading, Date, Time, Smiley, Clear };

QIcon toDoIcon(ToDoIcon which);
