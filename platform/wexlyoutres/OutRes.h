// Resource ids of the Outlook add-in's resource library.
#pragma once

#define IDS_OUTRES_CAPTION 2000       // caption of the add-in's messages
#define IDS_OUTRES_NO_CONTACTS 3000   // the contact reader handed nothing over
#define IDS_OUTRES_NO_COPY 3001       // the selected text could not be copied
#define IDS_OUTRES_NO_EDITOR 3003     // the editor's folder is not registered
#define IDS_OUTRES_NO_START 3004      // the editor did not start
#define IDS_OUTRES_TEXT_LONG 3005     // the copied text does not fit the block
#define IDS_OUTRES_TOO_MANY 3006      // the contact records do not fit the block
#define IDS_OUTRES_NOT_CONTACT 3007   // an item of the selection is not a contact
#define IDS_OUTRES_BUTTON 4003        // the menu buttons' caption
#define IDS_OUTRES_TEMPLATE_HOME 4004 // address template: home or none
#define IDS_OUTRES_TEMPLATE_WORK 4005 // address template: business
#define IDS_OUTRES_TEMPLATE_OTHER 4006
#define IDS_OUTRES_SUFFIX 4007        // default suffix after a name
#define IDS_OUTRES_POSTAL_MARK 4008   // written before a postal code
#define IDS_OUTRES_SEPARATOR 4009
#define IDB_OUTRES_FACE 1003          // the buttons' face, light grey background
