#pragma once

namespace kazumiru::editor {

// What kazumiru-edit sets up once its application object exists: its name and version, and
// Qt's Japanese texts for the standard buttons and file dialogs of its windows.
void setUpEditorApplication();

} // namespace kazumiru::editor
