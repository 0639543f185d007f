#pragma once
// Makes every component class of the framework known to stored forms by name. The
// program calls the library's registration (which calls this) before it reads its first
// form; nothing depends on the link order or on a class having been used first. Calling
// it again changes nothing.
void RegisterFrameworkClasses();
