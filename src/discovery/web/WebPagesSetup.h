// Installs at start what lower libraries make through the web pages: the local page screen of the
// network manager.
#pragma once

void installWebPages();
