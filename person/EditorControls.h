#pragma once
// Control ids of the person editor form (dialog 161) that the record editors bind, and the ids of the
// field-group commands. The form holds every control that any record can need; a record shows its own and
// hides the rest. Negative ids name fields that hold a value but have no control.
namespace form {

// The person and name notices.
constexpr int kGivenNames = 1090, kGivenNamesLabel = 1190;
constexpr int kPrefix = 1107, kPrefixLabel = 1192;
constexpr int kSurname = 1089, kSurnameLabel = 1193;
constexpr int kPostfix = 1110, kPostfixLabel = 1191;
constexpr int kNameLabel = 1378;  // "Namn": stands in for the name labels of a unit that is not a person
constexpr int kSex = 1178, kSexLabel = 1179;
constexpr int kUserRefn = 1257, kUserRefnLabel = 1256;
constexpr int kGroup = 1220, kGroupLabel = 1219, kGroupPicker = 1214;
constexpr int kFirstDate = -2, kFirstTag = -3, kLastDate = -4, kLastTag = -5;

// Shared by several kinds.
constexpr int kPrivateText = 1184, kPrivateTextLabel = 1185;
constexpr int kSource = 1195, kSourceLabel = 1196, kSourcePicker = 1216;
constexpr int kSourceText = 1215, kSourceTextLabel = 1197;
constexpr int kCreateDate = 1186, kCreateDateLabel = 1188;
constexpr int kPrivacy = 1180;  // "Skyddad"
constexpr int kText = 1167, kTextLabel = 1174;
constexpr int kDescription = 1129, kDescriptionLabel = 1170;

// Buttons.
constexpr int kUpdate = 1131, kRemove = 1132, kAddOrChange = 1133, kRevert = 1254, kClose = 1255,
              kInsert = 1534;

// Notices.
constexpr int kNoticeType = 1160, kNoticeTypeLabel = 1168;
constexpr int kDateQualifier = 1119, kDateFrom = 1156, kDateTo = 1157, kDateLabel = 1181, kDateJoin = 1259;
constexpr int kPlace = 1161, kPlaceLabel = 1171, kPlacePicker = 1272;
constexpr int kAddress = 1162, kAddressLabel = 1172;
constexpr int kPostOffice = 1163, kPostOfficeLabel = 1175;
constexpr int kPostalCode = 1164, kPostalCodeLabel = 1176;
constexpr int kCountry = 1165, kCountryLabel = 1177;
constexpr int kEmail = 1166, kEmailLabel = 1173;
constexpr int kPictureFile = 1209, kPictureFileLabel = 1208, kPicturePicker = 1210;
constexpr int kPictureTitle = 1212, kPictureTitleLabel = 1211;

// Lists, relations and marriages.
constexpr int kTabs = 1148;
constexpr int kNoticeList = 1154;
constexpr int kChildList = 1240, kSpouseList = 1241, kParentList = 1245;
constexpr int kRelative = 1251;
constexpr int kAdopted = 1201;  // "Adopterad"
constexpr int kBeginType = 1199, kBeginTypeLabel = 1373;
constexpr int kBeginQualifier = 1120, kBeginFrom = 1158, kBeginTo = 1159, kBeginLabel = 1371,
              kBeginJoin = 1260;
constexpr int kBeginPlace = 1204, kBeginPlaceLabel = 1198;
constexpr int kEndType = 1182, kEndTypeLabel = 1369;
constexpr int kEndQualifier = 1123, kEndFrom = 1169, kEndTo = 1187, kEndLabel = 1372, kEndJoin = 1261;
constexpr int kEndPlace = 1194, kEndPlaceLabel = 1370;

// The quick-entry panel of the person record.
constexpr int kQuickDateHead = 1541, kQuickPlaceHead = 1540;
constexpr int kQuickBirthLabel = 1537, kQuickBirthDate = 1330, kQuickBirthPlace = 1332;
constexpr int kQuickDeathLabel = 1538, kQuickDeathDate = 1331, kQuickDeathPlace = 1333;
constexpr int kQuickOccupationLabel = 1539, kQuickOccupation = 1334;
constexpr int kQuickNoteLabel = 1536, kQuickNote = 1142;

// Field groups: the commands that show or hide them.
constexpr int kGroupText = 60050, kGroupAddress = 60051, kGroupPicture = 60052, kGroupResearcherRef = 60053,
              kGroupReference = 60059;

}  // namespace form
