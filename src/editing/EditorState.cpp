/*
 * Defines the editor's process-wide variables; the three strings start empty.
 */
#include "editing/EditorState.h"

namespace zb6 {

TKit Kit;
std::string SampleDirectory;
std::string SelectedSample;
std::string PreviewFile;

}  // namespace zb6
