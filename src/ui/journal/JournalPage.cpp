#include "ui/journal/JournalPage.h"

namespace corvantine {

JournalPage::JournalPage(const Stores&) {}

} // namespace corvantine
