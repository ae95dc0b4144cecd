// The label view's side of the automation document: the views layer answers
// what the document asks of its label views.
#pragma once

// Registers the label view's operations with the document (once; the
// registration lives as long as the program).
void InstallWeDocViewServices();
