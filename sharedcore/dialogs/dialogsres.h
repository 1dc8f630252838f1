#pragma once
// Template, control and string ids of the shared windows.
#include "platform/wintypes.h"

// --- dialog templates
inline constexpr UINT IDD_ZUN_FIND_SERVER = 18004;
inline constexpr UINT IDD_ZUN_SELECT_SERVER = 18005;
inline constexpr UINT IDD_ZUN_NETWORK_SETTINGS = 18006;
inline constexpr UINT IDD_ZUN_FAILOVER_STATUS = 18080;

// --- controls
inline constexpr int IDC_ZUN_PROGRESS = 1000;
inline constexpr int IDC_ZUN_SERVER_LIST = 1001;
inline constexpr int IDC_ZUN_DISPLAY_SERVERS = 1002;
inline constexpr int IDC_ZUN_CANCEL_FAILOVER = 1170;
inline constexpr int IDC_ZUN_NETWORK_LIST = 1376;
inline constexpr int IDC_ZUN_STATUS_TEXT = 1423;

// --- strings
inline constexpr UINT IDS_ZUN_NO_LOCAL_INTERFACE = 18005;
inline constexpr UINT IDS_ZUN_NO_SERVER_DETECTED = 18007;
inline constexpr UINT IDS_ZUN_CONNECTING = 18057;
inline constexpr UINT IDS_ZUN_CONNECTING_TO = 18288;

// --- extension state view
inline constexpr UINT IDD_ZUN_EXTENSIONS_CHILD = 18091;
inline constexpr UINT IDD_ZUN_EXTENSIONS_POPUP = 18106;
inline constexpr int IDC_ZUN_EXTENSION_LIST = 1221;

// --- lines view
inline constexpr UINT IDD_ZUN_VIEW_LINES = 18090;
inline constexpr int IDC_ZUN_LINES_DNIS = 1215;
inline constexpr int IDC_ZUN_LINES_ANI = 1216;
inline constexpr int IDC_ZUN_LINES_DIAL = 1217;
inline constexpr int IDC_ZUN_LINES_SCRIPT = 1218;
inline constexpr int IDC_ZUN_LINES_VIEW_SCRIPT = 1219;
inline constexpr int IDC_ZUN_LINES_LIST = 1220;
inline constexpr int IDC_ZUN_LINES_LAST_DNIS = 1468;
inline constexpr int IDC_ZUN_LINES_LAST_ANI = 1469;

// --- timings
inline constexpr UINT IDD_ZUN_TIMMINGS = 18132;
inline constexpr int IDC_ZUN_TIMMINGS_ZONE = 1310;
inline constexpr int IDC_ZUN_TIMMINGS_MONDAY = 1312;  // Monday 1312, Tuesday 1311, Sunday 1313, Wednesday..Saturday 1314..1317
inline constexpr int IDC_ZUN_TIMMINGS_HOUR0 = 1318;   // 1318 + hour
inline constexpr int IDC_ZUN_TIMMINGS_ALLOW_SAMPLE = 1342;
inline constexpr int IDC_ZUN_TIMMINGS_DENY_SAMPLE = 1343;
inline constexpr int IDC_ZUN_TIMMINGS_SET_ALLOW = 1344;
inline constexpr int IDC_ZUN_TIMMINGS_SET_DENY = 1345;
inline constexpr int IDC_ZUN_TIMMINGS_ALL = 1346;
inline constexpr UINT IDS_ZUN_TIMMINGS_ALLOW = 18121;
inline constexpr UINT IDS_ZUN_TIMMINGS_DENY = 18122;

// --- agents status window
inline constexpr UINT IDD_ZUN_AGENT_STATUS = 18191;
inline constexpr UINT IDD_ZUN_AGENT_STATUS_EX = 18194;
inline constexpr int IDC_ZUN_AGENT_FILTER = 1457;
inline constexpr int IDC_ZUN_AGENT_LIST = 1458;
inline constexpr UINT IDS_ZUN_DEFAULT_DEPARTMENT = 18417;
inline constexpr UINT IDS_ZUN_CALL_AGENT = 18418;
inline constexpr UINT IDS_ZUN_SEND_MESSAGE_TO = 18419;

// --- return to the script
inline constexpr UINT IDD_ZUN_AFTER_CALL = 18150;
inline constexpr int IDC_ZUN_AFTER_CALL_LABELS = 1382;
inline constexpr int IDC_ZUN_AFTER_CALL_SEND = 1383;
inline constexpr int IDC_ZUN_AFTER_CALL_ABORT = 1384;
inline constexpr int IDC_ZUN_AFTER_CALL_EXTRA = 1385;
inline constexpr UINT IDS_ZUN_LABEL_COLUMN = 18129;
// The host tells the dialog that the requested label's resources are allocated.
inline constexpr UINT WMU_AFTER_CALL_RESOURCE_ALLOCATED = 0x8002;

// --- system settings pages
inline constexpr UINT IDD_ZUN_SS_GENERAL = 18082;
inline constexpr UINT IDD_ZUN_SS_SERVER = 18083;
inline constexpr UINT IDD_ZUN_SS_SERVER_LOG = 18084;
inline constexpr UINT IDD_ZUN_SS_CALL_DISTRIBUTION = 18085;
inline constexpr UINT IDD_ZUN_SS_TELEPHONY = 18086;
inline constexpr UINT IDD_ZUN_SS_AGENT_STATE = 18169;
inline constexpr int IDC_ZUN_AGENT_STATE_LIST = 1421;
inline constexpr UINT IDD_ZUN_SS_WORKFORCE = 18087;
inline constexpr UINT IDD_ZUN_SS_VIDEO = 18130;
inline constexpr UINT IDD_ZUN_SS_FAILOVER = 18146;
inline constexpr UINT IDD_ZUN_SS_RTC = 18164;
inline constexpr UINT IDD_ZUN_SS_LDAP_PROFILES = 18176;
inline constexpr UINT IDI_ZUN_SYSTEM_SETTINGS = 18139;
inline constexpr UINT IDS_ZUN_SYSTEM_SETTINGS = 18054;
inline constexpr UINT IDS_ZUN_LDAP_PROFILES = 18383;
inline constexpr int IDC_ZUN_FO_SERVERS = 1001;
inline constexpr int IDC_ZUN_FO_EXTRA_IPS = 1003;
inline constexpr int IDC_ZUN_FO_ENABLED = 1367;
inline constexpr int IDC_ZUN_FO_CLUSTER = 1368;
inline constexpr int IDC_ZUN_FO_HEARTBEAT = 1369;
inline constexpr int IDC_ZUN_FO_TOLERANCE = 1370;
inline constexpr int IDC_ZUN_FO_HEARTBEAT_UNIT = 1425;
inline constexpr int IDC_ZUN_FO_EXTRA_LABEL = 1426;
inline constexpr int IDC_ZUN_FO_TOLERANCE_UNIT = 1427;
inline constexpr UINT ZUN_FAILOVER_CMD_ACTIVATE = 40101;
inline constexpr UINT ZUN_FAILOVER_CMD_REMOVE = 40117;
inline constexpr UINT IDS_ZUN_FO_CONFIRM_REMOVE = 18050;
inline constexpr UINT IDS_ZUN_FO_CONFIRM_SWITCH = 18051;
inline constexpr int IDC_ZUN_LDAP_TAB_PLACE = 1041;
inline constexpr int IDC_ZUN_LDAP_DELETE = 1398;
inline constexpr int IDC_ZUN_LDAP_NAME = 1432;
inline constexpr int IDC_ZUN_LDAP_SSL = 1433;
inline constexpr int IDC_ZUN_LDAP_SERVER = 1434;
inline constexpr int IDC_ZUN_LDAP_PORT = 1435;
inline constexpr int IDC_ZUN_LDAP_TEST_USER = 1436;
inline constexpr int IDC_ZUN_LDAP_TEST_GROUP = 1437;
inline constexpr int IDC_ZUN_LDAP_NEW = 1438;
inline constexpr UINT IDI_ZUN_LDAP_NEW = 18177;
inline constexpr UINT IDI_ZUN_LDAP_DELETE = 18178;
inline constexpr int IDC_ZUN_LDAP_PRINCIPAL = 1439;
inline constexpr int IDC_ZUN_LDAP_TEST_PASSWORD = 1440;
inline constexpr int IDC_ZUN_LDAP_TEST_BIND = 1441;
inline constexpr int IDC_ZUN_LDAP_TEST_RESULT = 1442;
inline constexpr int IDC_ZUN_LDAP_AUTH = 1448;
inline constexpr UINT IDC_ZUN_LDAP_TABS = 40119;
inline constexpr UINT IDS_ZUN_LDAP_PROFILE = 18382;
inline constexpr int IDC_ZUN_WFM_DB_CONNECTION = 1184;
inline constexpr int IDC_ZUN_WFM_CHANGE_DB = 1185;
inline constexpr int IDC_ZUN_WFM_EXT_DB_CONNECTION = 1186;
inline constexpr int IDC_ZUN_WFM_CHANGE_EXT_DB = 1187;
inline constexpr int IDC_ZUN_WFM_QUERY_PARAMS = 1234;
inline constexpr int IDC_ZUN_WFM_QUERY_LIST = 1235;
inline constexpr int IDC_ZUN_WFM_USE_OWN_DB = 1302;
inline constexpr int IDC_ZUN_WFM_USE_OWN_EXT_DB = 1303;
inline constexpr int IDC_ZUN_WFM_QUERY_TIMEOUT = 1371;
inline constexpr int IDC_ZUN_WFM_STATUS_INTERVAL = 1428;
inline constexpr int IDC_ZUN_WFM_USE_SERVER_GMT = 1471;
inline constexpr UINT IDS_ZUN_WFM_QUERY_PARAMS_CAPTION = 18088;
inline constexpr UINT IDS_ZUN_WFM_PARAM_NAME = 18089;
inline constexpr UINT IDS_ZUN_WFM_PARAM_VALUE = 18090;
inline constexpr int IDC_ZUN_RTC_SPEAKERS = 1404;
inline constexpr int IDC_ZUN_RTC_MICROPHONES = 1407;
inline constexpr int IDC_ZUN_RTC_MICROPHONES_LABEL = 1408;
inline constexpr UINT IDS_ZUN_RTC_NAME = 18034;
inline constexpr UINT IDS_ZUN_RTC_COUNT = 18044;

// --- agent log-on
inline constexpr UINT IDD_ZUN_AGENT_LOGIN = 18179;
inline constexpr int IDC_ZUN_LOGIN_NAME = 1443;
inline constexpr int IDC_ZUN_LOGIN_PASSWORD = 1444;
inline constexpr int IDC_ZUN_LOGIN_EXTENSION = 1445;
inline constexpr int IDC_ZUN_LOGIN_PAUSE = 1446;
inline constexpr int IDC_ZUN_LOGIN_DOMAIN_LABEL = 1447;
inline constexpr int IDC_ZUN_LOGIN_DOMAIN = 1448;

// --- passwords
inline constexpr UINT IDD_ZUN_CHANGE_PASSWORD = 18193;
inline constexpr UINT IDD_ZUN_ENTER_PASSWORD = 18110;
inline constexpr int IDC_ZUN_PWD_CURRENT = 1461;
inline constexpr int IDC_ZUN_PWD_NEW = 1463;
inline constexpr int IDC_ZUN_PWD_CONFIRM = 1464;
inline constexpr int IDC_ZUN_PWD_CURRENT_STATE = 1465;
inline constexpr int IDC_ZUN_PWD_NEW_STATE = 1466;
inline constexpr int IDC_ZUN_PWD_CONFIRM_STATE = 1467;
inline constexpr int IDC_ZUN_PWD_STRENGTH = 1470;
inline constexpr UINT IDS_ZUN_PWD_TOO_SIMPLE = 18447;
inline constexpr UINT IDS_ZUN_PWD_NO_MATCH = 18448;
inline constexpr UINT IDS_ZUN_PWD_REUSED = 18449;
inline constexpr UINT IDS_ZUN_PWD_EXPIRED = 18450;
inline constexpr UINT IDS_ZUN_PWD_FIRST_LOGIN = 18451;
inline constexpr UINT IDS_ZUN_PWD_TOO_SHORT = 18452;

// --- chat
inline constexpr UINT IDD_ZUN_MESSAGES = 18014;
inline constexpr int IDC_ZUN_CHAT_TABS = 1016;
inline constexpr int IDC_ZUN_CHAT_INPUT = 1017;
inline constexpr int IDC_ZUN_CHAT_CLEAR_INPUT = 1018;
inline constexpr int IDC_ZUN_CHAT_SEND = 1019;
inline constexpr int IDC_ZUN_CHAT_COPY = 1020;
inline constexpr int IDC_ZUN_CHAT_OWN_SUPERVISOR = 1021;
inline constexpr int IDC_ZUN_CHAT_DISPLAY = 1022;
inline constexpr int IDC_ZUN_CHAT_CLEAR_MESSAGES = 1023;
inline constexpr int IDC_ZUN_CHAT_RADIO_AGENT = 1024;
inline constexpr int IDC_ZUN_CHAT_AGENTS = 1025;
inline constexpr int IDC_ZUN_CHAT_RADIO_SUPERVISOR = 1026;
inline constexpr int IDC_ZUN_CHAT_SUPERVISORS = 1027;
inline constexpr int IDC_ZUN_CHAT_RADIO_OWN_SUPERVISOR = 1028;
inline constexpr int IDC_ZUN_CHAT_RADIO_DOMAIN = 1029;
inline constexpr int IDC_ZUN_CHAT_DOMAINS = 1030;
inline constexpr int IDC_ZUN_CHAT_RADIO_QUEUE = 1031;
inline constexpr int IDC_ZUN_CHAT_QUEUES = 1032;
inline constexpr int IDC_ZUN_CHAT_RADIO_EVERYBODY = 1033;
inline constexpr int IDC_ZUN_CHAT_TO_AGENTS = 1034;
inline constexpr int IDC_ZUN_CHAT_TO_SUPERVISORS = 1035;
inline constexpr int IDC_ZUN_CHAT_RECENT = 1036;
inline constexpr int IDC_ZUN_CHAT_HISTORY = 1039;

// --- chat history
inline constexpr UINT IDD_ZUN_MESSAGE_HISTORY = 18021;
inline constexpr int IDC_ZUN_HISTORY_TREE = 1037;
inline constexpr int IDC_ZUN_HISTORY_PANE_PLACE = 1038;
inline constexpr UINT IDD_ZUN_MESSAGE_HISTORY_PANE = 18020;
inline constexpr UINT IDI_ZUN_HISTORY = 18017;
// The icons that lead a chat message in a display: ordinary and offline.
inline constexpr UINT IDI_ZUN_CHAT_MESSAGE = 18019;
inline constexpr UINT IDI_ZUN_CHAT_OFFLINE = 18018;
inline constexpr UINT IDI_ZUN_HISTORY_NODE_FIRST = 18022;  // eleven node icons, 18022..18032
inline constexpr int IDC_ZUN_HISTORY_TABS = 1040;
inline constexpr int IDC_ZUN_HISTORY_TABS_PLACE = 1041;
inline constexpr int IDC_ZUN_HISTORY_FIND = 1042;
inline constexpr int IDC_ZUN_HISTORY_FIND_TEXT = 1043;
inline constexpr int IDC_ZUN_HISTORY_FROM = 1044;
inline constexpr int IDC_ZUN_HISTORY_TO = 1045;
inline constexpr int IDC_ZUN_HISTORY_DISPLAY = 1046;
inline constexpr int IDC_ZUN_HISTORY_BY_SOURCE = 1279;
inline constexpr int IDC_ZUN_HISTORY_BY_TARGET = 1280;

// --- connections
inline constexpr UINT IDD_ZUN_SOCKETS_CHILD = 18107;
inline constexpr UINT IDD_ZUN_SOCKETS_POPUP = 18108;
inline constexpr int IDC_ZUN_SOCKETS_TOTAL = 1222;
inline constexpr int IDC_ZUN_SOCKETS_KILL = 1223;
inline constexpr int IDC_ZUN_SOCKETS_LIST = 1224;
inline constexpr int IDC_ZUN_SOCKETS_SECOND = 1225;

// --- stations
inline constexpr UINT IDD_ZUN_STATIONS = 18167;
inline constexpr UINT IDD_ZUN_STATION_INFO = 18168;
inline constexpr int IDC_ZUN_STATIONS_FILTER_LABEL = 1014;
inline constexpr int IDC_ZUN_STATIONS_FILTER = 1388;
inline constexpr int IDC_ZUN_STATIONS_LIST = 1419;
inline constexpr int IDC_ZUN_STATION_TEXT = 1420;

// --- CRM test
inline constexpr UINT IDD_ZUN_CRM_TEST = 18165;
inline constexpr int IDC_ZUN_CRM_URL = 1411;
inline constexpr int IDC_ZUN_CRM_NAVIGATE = 1412;
inline constexpr int IDC_ZUN_CRM_IP = 1413;
inline constexpr int IDC_ZUN_CRM_COMMAND = 1414;
inline constexpr int IDC_ZUN_CRM_PORT = 1415;
inline constexpr int IDC_ZUN_CRM_SEND = 1416;
inline constexpr int IDC_ZUN_CRM_PROGRAM = 1417;
inline constexpr int IDC_ZUN_CRM_LAUNCH = 1418;

// --- caller edit
inline constexpr UINT IDS_ZUN_CALLER_COPY = 18100;
inline constexpr UINT IDS_ZUN_CALLER_DNC = 18101;
inline constexpr UINT IDS_ZUN_CALLER_PERSONAL = 18102;
inline constexpr UINT IDS_ZUN_CALLER_GLOBAL = 18103;

// --- completions list
inline constexpr UINT IDD_ZUN_AC_LIST = 18170;
inline constexpr int IDC_ZUN_AC_LIST = 1422;
inline constexpr UINT IDS_ZUN_CHAT_EMPTY = 18067;
inline constexpr UINT IDS_ZUN_CHAT_WROTE_TO = 18069;
inline constexpr UINT IDS_ZUN_CHAT_COPY_TO = 18070;
inline constexpr UINT IDS_ZUN_CHAT_YOU = 18071;
inline constexpr UINT IDS_ZUN_CHAT_DOMAIN = 18072;
inline constexpr UINT IDS_ZUN_CHAT_QUEUE = 18073;
inline constexpr UINT IDS_ZUN_CHAT_EVERYBODY = 18074;
inline constexpr UINT IDS_ZUN_CHAT_ONLY_AGENTS = 18077;
inline constexpr UINT IDS_ZUN_CHAT_ONLY_SUPERVISORS = 18078;

// --- database properties
inline constexpr UINT IDD_ZUN_DB_PROPS = 18088;
inline constexpr int IDC_ZUN_DB_TYPE = 1186;
inline constexpr int IDC_ZUN_DB_DRIVER = 1187;
inline constexpr int IDC_ZUN_DB_UID = 1188;
inline constexpr int IDC_ZUN_DB_PASSWORD = 1189;
inline constexpr UINT IDD_ZUN_SS_DNC = 18089;
inline constexpr int IDC_ZUN_DNC_MIN_SIZE = 1174;
inline constexpr int IDC_ZUN_DNC_ENGINE = 1211;
inline constexpr int IDC_ZUN_DNC_CONNECTION = 1212;
inline constexpr int IDC_ZUN_DNC_CHANGE = 1213;
inline constexpr int IDC_ZUN_DNC_FAIL_ACTION = 1214;

// --- trunks (inbound routing rules)
inline constexpr UINT IDD_ZUN_TRUNKS = 18133;
inline constexpr UINT IDI_ZUN_TRUNK_VIEW_SCRIPT = 18134;
inline constexpr UINT IDB_ZUN_TRUNK_FLAG_SET = 18135;
inline constexpr UINT IDB_ZUN_TRUNK_FLAG_CLEAR = 18136;
inline constexpr int IDC_ZUN_TRUNK_SPIN_ORDER = 1348;
inline constexpr int IDC_ZUN_TRUNK_ORDER = 1349;
inline constexpr int IDC_ZUN_TRUNK_TIME = 1350;
inline constexpr int IDC_ZUN_TRUNK_ALL_TIME = 1351;
inline constexpr int IDC_ZUN_TRUNK_ANI = 1352;
inline constexpr int IDC_ZUN_TRUNK_VIEW_SCRIPT = 1353;
inline constexpr int IDC_ZUN_TRUNK_DIGITAL = 1354;
inline constexpr int IDC_ZUN_TRUNK_SCRIPT = 1355;
inline constexpr int IDC_ZUN_TRUNK_QUEUE = 1356;
inline constexpr int IDC_ZUN_TRUNK_MODIFY = 1357;
inline constexpr int IDC_ZUN_TRUNK_DNIS = 1358;
inline constexpr int IDC_ZUN_TRUNK_PERSONAL = 1359;
inline constexpr int IDC_ZUN_TRUNK_EXTENSION = 1360;
inline constexpr int IDC_ZUN_TRUNK_ADD = 1361;
inline constexpr int IDC_ZUN_TRUNK_DELETE = 1362;
inline constexpr int IDC_ZUN_TRUNK_ENABLED = 1363;
inline constexpr int IDC_ZUN_TRUNK_MAX_CALLS = 1364;
inline constexpr int IDC_ZUN_TRUNK_ACTION = 1365;
inline constexpr int IDC_ZUN_TRUNK_LIST = 1347;
inline constexpr UINT IDS_ZUN_CONFIRM_DELETE_SELECTED = 18042;
inline constexpr UINT IDS_ZUN_TRUNK_NONE = 18104;
inline constexpr UINT IDS_ZUN_TRUNK_SCRIPT_NOT_FOUND = 18105;
inline constexpr UINT IDS_ZUN_TRUNK_QUEUE_NOT_FOUND = 18106;
inline constexpr UINT IDS_ZUN_TRUNK_YES = 18107;
inline constexpr UINT IDS_ZUN_TRUNK_COL_DNIS = 18108;
inline constexpr UINT IDS_ZUN_TRUNK_COL_PATTERN = 18109;
inline constexpr UINT IDS_ZUN_TRUNK_COL_SCRIPT = 18110;
inline constexpr UINT IDS_ZUN_TRUNK_COL_MAX = 18111;
inline constexpr UINT IDS_ZUN_TRUNK_COL_RESTR = 18112;
inline constexpr UINT IDS_ZUN_TRUNK_COL_ORDER = 18113;
inline constexpr UINT IDS_ZUN_TRUNK_INSERT_FAILED = 18114;
inline constexpr UINT IDS_ZUN_TRUNK_UPDATE_FAILED = 18115;
inline constexpr UINT IDS_ZUN_TRUNK_DELETE_FAILED = 18116;
inline constexpr UINT IDS_ZUN_TRUNK_SCRIPT_ERROR = 18119;
inline constexpr UINT IDS_ZUN_TRUNK_QUEUE_ERROR = 18120;
inline constexpr UINT IDS_ZUN_TRUNK_ACCEPT = 18123;
inline constexpr UINT IDS_ZUN_TRUNK_ACCEPT_VOICE = 18124;
inline constexpr UINT IDS_ZUN_TRUNK_ANSWER = 18125;
inline constexpr UINT IDS_ZUN_TRUNK_NOTHING = 18126;
inline constexpr UINT IDS_ZUN_TRUNK_COL_ENABLED = 18127;
inline constexpr UINT IDS_ZUN_TRUNK_COL_DIGITAL = 18128;

// --- VoIP supervisor log-on
inline constexpr UINT IDD_ZUN_VOIP_SUPERVISOR_LOGON = 18180;
inline constexpr UINT IDS_ZUN_VOIP_LOGON_FAILED = 18384;
inline constexpr UINT IDS_ZUN_VOIP_LOGON_TOO_MANY = 18385;
inline constexpr UINT IDS_ZUN_VOIP_LOGON_EMPTY = 18386;

// --- call-backs
inline constexpr UINT IDD_ZUN_CALLBACK = 18163;
inline constexpr UINT IDD_ZUN_CALLBACKS_PAGE = 18151;
inline constexpr UINT IDI_ZUN_CALLBACK_FIRST = 18152;  // eleven list icons, 18152..18162
inline constexpr int IDC_ZUN_CBP_LIST = 1386;
inline constexpr int IDC_ZUN_CBP_TYPES = 1387;
inline constexpr int IDC_ZUN_CBP_FILTER = 1388;
inline constexpr int IDC_ZUN_CB_CLIENT = 1389;
inline constexpr int IDC_ZUN_CB_CALL = 1390;
inline constexpr int IDC_ZUN_CB_DESCRIPTION = 1391;
inline constexpr int IDC_ZUN_CB_CREATED_AT = 1392;
inline constexpr int IDC_ZUN_CB_CREATED_BY = 1393;
inline constexpr int IDC_ZUN_CB_PERSONAL = 1394;
inline constexpr int IDC_ZUN_CB_QUEUE = 1395;
inline constexpr int IDC_ZUN_CB_DATE = 1396;
inline constexpr int IDC_ZUN_CB_UPDATE = 1397;
inline constexpr int IDC_ZUN_CB_REMOVE = 1398;
inline constexpr int IDC_ZUN_CB_FOR_LAST_LEAD = 1399;
inline constexpr int IDC_ZUN_CB_CLEAR = 1400;
inline constexpr int IDC_ZUN_CB_ALL_QUEUES = 1401;
inline constexpr UINT IDS_ZUN_CB_ADD_CAPTION = 18138;
inline constexpr UINT IDS_ZUN_CB_UPDATE = 18139;
inline constexpr UINT IDS_ZUN_CB_MODIFY_CAPTION = 18140;
inline constexpr UINT IDS_ZUN_CB_NO_CLIENT = 18141;
inline constexpr UINT IDS_ZUN_CB_NO_QUEUE = 18142;
inline constexpr UINT IDS_ZUN_CB_NOT_BOUND = 18143;
inline constexpr UINT IDS_ZUN_CB_REACTIVATE = 18144;
inline constexpr UINT IDS_ZUN_CB_CONFIRM_DELETE = 18145;
inline constexpr UINT IDS_ZUN_CB_CANCEL_ADD = 18146;
inline constexpr UINT IDS_ZUN_CB_LOSE_CHANGES = 18147;
inline constexpr UINT IDS_ZUN_CB_CONFIRM_CLEAR = 18148;
inline constexpr UINT IDS_ZUN_CB_RELOAD = 18149;
inline constexpr UINT IDS_ZUN_CB_ADD = 18150;

// --- phone book
inline constexpr UINT IDD_ZUN_PHONEBOOK = 18007;
inline constexpr int IDC_ZUN_PB_LIST = 1009;
inline constexpr int IDC_ZUN_PB_FILTER = 1011;
inline constexpr int IDC_ZUN_PB_SELECTOR = 1012;
inline constexpr int IDC_ZUN_PB_LOCKED = 1013;
inline constexpr int IDC_ZUN_PB_SEARCH_LABEL = 1014;
inline constexpr int IDC_ZUN_PB_SELECTOR_LABEL = 1015;
inline constexpr int IDC_ZUN_PB_EXCEL_FILE = 1473;
inline constexpr int IDC_ZUN_PB_BROWSE = 1474;
inline constexpr int IDC_ZUN_PB_IMPORT = 1475;
inline constexpr int IDC_ZUN_PB_SHEET = 1476;
inline constexpr int IDC_ZUN_PB_FILE_LABEL = 1477;
inline constexpr int IDC_ZUN_PB_SHEET_LABEL = 1478;
inline constexpr int IDC_ZUN_PB_IMPORT_GROUP = 1479;
inline constexpr UINT IDS_ZUN_PB_SERVER_DOWN = 18520;
inline constexpr UINT IDS_ZUN_PB_NAME_EXISTS = 18521;
inline constexpr UINT IDS_ZUN_PB_CANNOT_DELETE = 18522;
inline constexpr UINT IDS_ZUN_PB_CONFIRM_DELETE = 18523;
inline constexpr UINT IDS_ZUN_PB_COL_NAME = 18524;
inline constexpr UINT IDS_ZUN_PB_COL_PHONE = 18525;
inline constexpr UINT IDS_ZUN_PB_COL_OWNER = 18526;
inline constexpr UINT IDS_ZUN_PB_ALL = 18527;
inline constexpr UINT IDS_ZUN_PB_GLOBAL = 18528;
inline constexpr UINT IDS_ZUN_PB_PERSONAL = 18529;
inline constexpr UINT IDS_ZUN_PB_DIAL = 18530;
inline constexpr UINT IDS_ZUN_PB_DELETE_SELECTED = 18531;

// --- recorded conversation and video storage paths
inline constexpr UINT IDD_ZUN_RECORDED_PATHS = 18127;
inline constexpr int IDC_ZUN_RECPATH_LIST = 1266;
inline constexpr int IDC_ZUN_RECPATH_REFRESH = 1267;
inline constexpr int IDC_ZUN_RECPATH_TEMP = 1268;
inline constexpr int IDC_ZUN_RECPATH_DEFAULT = 1269;
inline constexpr UINT IDS_ZUN_RECPATH_NO_PATH_ASK = 18052;
inline constexpr UINT IDS_ZUN_RECPATH_TEMP_CAPTION = 18130;
inline constexpr UINT IDS_ZUN_RECPATH_VIDEO_CAPTION = 18165;
inline constexpr UINT IDS_ZUN_RECPATH_NO_PATH = 18413;

// --- video settings page
inline constexpr int IDC_ZUN_VIDEO_STORAGE = 1143;
inline constexpr int IDC_ZUN_VIDEO_CODEC = 1286;
inline constexpr int IDC_ZUN_VIDEO_FORMAT = 1287;
inline constexpr int IDC_ZUN_VIDEO_PORT = 1303;
inline constexpr int IDC_ZUN_VIDEO_SIZE = 1304;
inline constexpr int IDC_ZUN_VIDEO_INTERVAL = 1305;
inline constexpr int IDC_ZUN_VIDEO_RECORD_CLERICAL = 1306;
inline constexpr int IDC_ZUN_VIDEO_MAX_TIME = 1307;
inline constexpr int IDC_ZUN_VIDEO_MAX_CLERICAL = 1308;
inline constexpr int IDC_ZUN_VIDEO_BROWSE = 1309;

// --- agent settings
inline constexpr UINT IDD_ZUN_AGENT_SETTINGS = 18126;
inline constexpr int IDC_ZUN_AS_SHOW_TREE = 1248;
inline constexpr int IDC_ZUN_AS_SHOW_FULL_TREE = 1249;
inline constexpr int IDC_ZUN_AS_VALID_CB = 1250;
inline constexpr int IDC_ZUN_AS_TIME_WARNING = 1251;
inline constexpr int IDC_ZUN_AS_CLIPBOARD = 1252;
inline constexpr int IDC_ZUN_AS_POPUP_PAUSE = 1254;
inline constexpr int IDC_ZUN_AS_CLERICAL_LABEL = 1255;
inline constexpr int IDC_ZUN_AS_CLERICAL = 1256;
inline constexpr int IDC_ZUN_AS_RING_LABEL = 1257;
inline constexpr int IDC_ZUN_AS_TEST = 1258;
inline constexpr int IDC_ZUN_AS_STOP = 1259;
inline constexpr int IDC_ZUN_AS_RELOAD = 1260;
inline constexpr int IDC_ZUN_AS_RING_FILE = 1261;
inline constexpr int IDC_ZUN_AS_CLOSE_VOICE = 1262;
inline constexpr int IDC_ZUN_AS_RING_TIME = 1264;
inline constexpr int IDC_ZUN_AS_RING_TIME_LABEL = 1265;
inline constexpr int IDC_ZUN_AS_AA_INBOUND = 1377;
inline constexpr int IDC_ZUN_AS_AA_MANUAL = 1378;
inline constexpr int IDC_ZUN_AS_AA_INTERFACE = 1379;
inline constexpr int IDC_ZUN_AS_AA_PREDICTIVE = 1380;
inline constexpr int IDC_ZUN_AS_AA_GROUP = 1381;
inline constexpr UINT IDS_ZUN_AS_CANCEL = 18099;

// --- extension state icons, by image index
inline constexpr int ZUN_EXTENSION_ICON_COUNT = 28;
inline constexpr UINT IDI_ZUN_EXTENSION_ICONS[ZUN_EXTENSION_ICON_COUNT] = {
    18100, 18102, 18105, 18103, 18104, 18093, 18092, 18101, 18094, 18095, 18096, 18097, 18098, 18099,
    18111, 18112, 18113, 18114, 18115, 18116, 18117, 18118, 18119, 18120, 18121, 18122, 18123, 18124};
