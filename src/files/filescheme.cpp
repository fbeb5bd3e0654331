// The scheme file commands and the file scheme (placeholder until the scheme file work lands).
#include "files/frmsv.h"
#include "plan/frmmain.h"

namespace tablion {

void FrmMain::op_Click() {}
void FrmMain::sv_Click() {}
void FrmMain::txff_Click() {}
bool FrmMain::savef(const QString&, QString*) { return false; }
void FrmMain::opf() {}

} // namespace tablion
