/*
 * Opens editor windows and keeps track of them. Windows delete themselves on close, so the list
 * holds guarded pointers that turn null, and editors() passes on only the living ones.
 */
#include "editor/editor_host.h"

#include "platform/qt/file_names.h"

namespace kazumiru::editor {

EditorHost::EditorHost(std::function<void(const QString &path)> run) : runFile(std::move(run)) { }

EditorHost::~EditorHost()
{
    // A window closed earlier left a null pointer here, and deleting null does nothing.
    for (const QPointer<EditorWindow> &editor : std::as_const(open))
        delete editor.data();
}

QList<EditorWindow *> EditorHost::editors() const
{
    QList<EditorWindow *> living;
    for (const QPointer<EditorWindow> &editor : open) {
        if (editor)
            living.append(editor.data());
    }
    return living;
}

EditorWindow *EditorHost::edit(const QString &path)
{
    const QString absolute = absolutePath(path);
    for (EditorWindow *editor : editors()) {
        if (editor->filePath() == absolute) {
            editor->show();
            editor->raise();
            editor->activateWindow();
            return editor;
        }
    }
    EditorServices services;
    services.runFile = runFile;
    auto *editor = new EditorWindow(services);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    // The window is listed and shown only once its file is open; a failure deletes it and returns
    // null.
    if (!editor->openFile(absolute)) {
        delete editor;
        return nullptr;
    }
    open.append(editor);
    editor->show();
    return editor;
}

bool EditorHost::closeAll()
{
    for (EditorWindow *editor : editors()) {
        if (!editor->close())
            return false;
    }
    return true;
}

} // namespace kazumiru::editor
