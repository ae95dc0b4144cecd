// Resource ids of Wxres42 used by the editor's database code (included by resource.h).
#pragma once

// Opening a data source: the password prompt and its edit control.
#define IDD_DB_PASSWORD 17103
#define IDC_DB_PASSWORD 17260
// The prompt for a value of a stored query's parameter.
#define IDD_DB_PARAM_PROMPT 17121
#define IDC_DB_PARAM_PROMPT 17261
#define IDC_DB_PARAM_VALUE 17262

// Messages of the database access object.
#define IDS_DB_FIELD_WORD 17601  // the word inserted as %1 of IDS_DB_UNKNOWN_FIELD
#define IDS_DB_BOOL_TEXTS 17623  // true/false text pairs, one per line, "true/false"
#define IDS_DB_TYPE_MISMATCH 17630
#define IDS_DB_PASSWORD_NEEDED 17632  // before the first password prompt
#define IDS_DB_PASSWORD_WRONG 17633   // after a wrong password
#define IDS_DB_UNKNOWN_FIELD 17686    // %1 the word "field", %2 the record source
#define IDS_DB_NO_TABLE 17702
#define IDS_DB_BAD_PARAMETER 17810  // a parameter value the query does not accept
#define IDS_DB_CREATE_FAILED 62128  // the data objects cannot be created
