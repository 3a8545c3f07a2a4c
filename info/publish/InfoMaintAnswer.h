// Reading the answers of the information-maintenance server as the
// publishing and maintenance dialogs take them: which answers are theirs,
// the data of a 0x05xx answer checked against the bytes that came, the
// records of a title list, and the user-service text (3082). Building the
// title-list composite of all columns.
#pragma once
#include "fw/afx.h"
#include "base/InfoItem.h"
#include <vector>

struct CommEventRecord;

enum
{
    INFO_ANSWER_TITLES_SECRET = 1281,
    INFO_ANSWER_TITLES = 1282,
    INFO_ANSWER_CONTENT = 1283,
    INFO_ANSWER_ATTACHMENT = 1287,
    INFO_ANSWER_SERVICE_TEXT = 3082,
    INFO_ANSWER_LENGTH_AT = 416,
    INFO_ANSWER_DATA_AT = 420,
    INFO_TITLE_FILE_HEAD = 16,
    INFO_COMPOSITE = 0x8FFE,
};

// The type of a complete answer the requester takes (3078 always; 3082 when
// addressed to it; the others when also of the current request index); 0
// for an answer that is not its own.
WORD AcceptInfoAnswer(const CommEventRecord* pEvent, DWORD dwRequester);
// The data of a 0x05xx answer (length at 416, data from 420): null unless
// the stated length lies within the bytes of the answer.
const BYTE* GetInfoAnswerData(const CommEventRecord* pEvent, int& nLength);
// The records of a title-list answer's data: n > 0 and n - 16 a multiple
// of 256, else none (false).
bool ReadTitleListRecords(const BYTE* pData, int nLength, std::vector<InfoItem>& items);
// The lines of a 3082 answer (text length at 16, text from 20, within the
// bytes that came) when usable: at least four lines, a positive "errorno",
// the verb line with CR LF and the table line (line 3). False otherwise.
bool ReadUserServiceText(const CommEventRecord* pEvent, CString& strVerb, CString& strTable);
// One packet of the parts: type 0x8FFE, part count at 16, their int16
// lengths from 18, the parts. Empty for no part or a part too long.
std::vector<BYTE> BuildCompositePacket(const std::vector<std::vector<BYTE>>& parts);
