#pragma once

#include "editor/editor_window.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

namespace kazumiru::editor {

// The editors a drill window opened: one per file, each running its file in that window.
class EditorHost
{
public:
    explicit EditorHost(std::function<void(const QString &path)> runFile);
    ~EditorHost();
    EditorHost(const EditorHost &) = delete;
    EditorHost &operator=(const EditorHost &) = delete;

    // Opens the file in an editor of its own, or brings up the one that has it.
    EditorWindow *edit(const QString &path);
    // Closes every editor, each asking about unsaved changes; false when one stays open.
    bool closeAll();
    QList<EditorWindow *> editors() const;

private:
    std::function<void(const QString &path)> runFile;
    QList<QPointer<EditorWindow>> open;
};

} // namespace kazumiru::editor
