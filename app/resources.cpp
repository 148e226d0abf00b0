// The resource script: the dialog caption and the icon file.
#include "app/resources.h"

#include "media/media_path.h"
#include "platform/win/afx.h"

namespace {

const bool kTemplatesRegistered = [] {
    CDialog::SetTemplateCaption(IDD_NELOX_DIALOG, "Nelox");
    AfxRegisterString(AFX_IDS_APP_TITLE, "Nelox");
    return true;
}();

}  // namespace

CString MainframeIconPath()
{
    return ExecutableDirectory() + "medien/icon48.bmp";
}
