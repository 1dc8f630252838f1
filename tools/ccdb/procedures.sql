-- Our bodies of the stored procedures the supervisor suite calls through
-- the ODBC call escape. MariaDB resolves procedure names without regard to
-- case, so SaveSupervisoRrightsClasses reaches SaveSupervisorRightsClasses.
SET sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES');
DELIMITER //

CREATE PROCEDURE SaveSystemSettings(IN pID INT, IN pName VARCHAR(128), IN pValue VARCHAR(4000), IN pValueB LONGBLOB,
                                    IN pValueW VARCHAR(4000))
BEGIN
  INSERT INTO systemsettings2 (ParamID, ParamName, ParamValue, ParamValueB, ParamValueW)
  VALUES (pID, pName, IFNULL(pValue, ''), IF(pValueB IS NULL OR LENGTH(pValueB) = 0, NULL, pValueB), IFNULL(pValueW, ''))
  ON DUPLICATE KEY UPDATE ParamName = VALUES(ParamName), ParamValue = VALUES(ParamValue),
                          ParamValueB = VALUES(ParamValueB), ParamValueW = VALUES(ParamValueW);
END //

CREATE PROCEDURE SaveSupervisorRightsClasses(IN pClass INT, IN pProp INT, IN pName VARCHAR(128), IN pValue INT)
BEGIN
  INSERT INTO supervisorrightsclasses2 (RightsClassID, PropId, PropName, PropValue) VALUES (pClass, pProp, pName, pValue)
  ON DUPLICATE KEY UPDATE PropName = VALUES(PropName), PropValue = VALUES(PropValue);
END //

CREATE PROCEDURE SaveAgentRightsClasses(IN pClass INT, IN pProp INT, IN pName VARCHAR(128), IN pValue INT)
BEGIN
  INSERT INTO agentrightsclasses2 (RightsClassID, PropID, PropName, PropValue) VALUES (pClass, pProp, pName, pValue)
  ON DUPLICATE KEY UPDATE PropName = VALUES(PropName), PropValue = VALUES(PropValue);
END //

CREATE PROCEDURE SavePasswordPolicy(IN pID INT, IN pName VARCHAR(128), IN pProps VARCHAR(4000))
BEGIN
  INSERT INTO PasswordPolicies (PP_ID, PP_NAME, PP_PROPERTIES) VALUES (pID, pName, pProps)
  ON DUPLICATE KEY UPDATE PP_NAME = VALUES(PP_NAME), PP_PROPERTIES = VALUES(PP_PROPERTIES);
END //

-- One fresh id per call; the row lock makes concurrent callers wait. A key
-- the generator does not hold gives NULL: the caller seeds it from its
-- entity's table (a guessed start could repeat ids already in use).
CREATE PROCEDURE SP_GET_NEXT_ID(IN pKey INT)
BEGIN
  DECLARE v INT DEFAULT NULL;
  START TRANSACTION;
  SELECT NextValue INTO v FROM tblidgenerator WHERE KeyID = pKey FOR UPDATE;
  IF v IS NOT NULL THEN
    UPDATE tblidgenerator SET NextValue = v + 1 WHERE KeyID = pKey;
  END IF;
  COMMIT;
  SELECT v AS NextID;
END //

-- The server re-evaluates predictive clients itself; here the call only
-- reports how many leads of the queue it would look at.
CREATE PROCEDURE UpdateRules(IN pQueue INT)
BEGIN
  SELECT COUNT(*) AS Clients FROM LEADS_CLIENTS WHERE QueueID = pQueue;
END //

CREATE PROCEDURE get_dbSnapshot(IN pTable INT)
BEGIN
  SELECT pTable AS HistoryTable, NOW() AS SnapshotTime;
END //

CREATE PROCEDURE upsert_AgentStations(IN pName VARCHAR(128), IN pVideo LONGBLOB, IN pAudioIn LONGBLOB, IN pAudioOut LONGBLOB,
                                      IN pHDD LONGBLOB, IN pInfo LONGBLOB, IN pDriver LONGBLOB, IN pIP LONGBLOB, IN pUser LONGBLOB)
BEGIN
  INSERT INTO AgentStations (Name, LastUpdate, Video, AudioIn, AudioOut, HDDPartitions, Info, DriverInfo, IPInfo, LastUserInfo)
  VALUES (pName, NOW(), pVideo, pAudioIn, pAudioOut, pHDD, pInfo, pDriver, pIP, pUser)
  ON DUPLICATE KEY UPDATE LastUpdate = NOW(), Video = VALUES(Video), AudioIn = VALUES(AudioIn), AudioOut = VALUES(AudioOut),
    HDDPartitions = VALUES(HDDPartitions), Info = VALUES(Info), DriverInfo = VALUES(DriverInfo), IPInfo = VALUES(IPInfo),
    LastUserInfo = VALUES(LastUserInfo);
END //

-- A fail-over server's row, keyed by its server index.
CREATE PROCEDURE upsert_FailOverServer2(IN pNdx INT, IN pName VARCHAR(128), IN pCount INT, IN pSettings LONGBLOB, IN pCheck INT)
BEGIN
  INSERT INTO tbl_FailOverServers (ServerID, Name, ServerNdx, ServerCount, Settings, LastUpdate, CheckID)
  VALUES (pNdx, pName, pNdx, pCount, pSettings, NOW(), pCheck)
  ON DUPLICATE KEY UPDATE Name = VALUES(Name), ServerCount = VALUES(ServerCount), Settings = VALUES(Settings),
    LastUpdate = NOW(), CheckID = VALUES(CheckID);
END //

-- First row: the column's maximum length, then its type name.
CREATE PROCEDURE getDBFieldschema(IN pTable VARCHAR(128), IN pColumn VARCHAR(128))
BEGIN
  SELECT IFNULL(CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION) AS MaxLength, DATA_TYPE AS TypeName
  FROM information_schema.COLUMNS
  WHERE TABLE_SCHEMA = DATABASE() AND LOWER(TABLE_NAME) = LOWER(pTable) AND LOWER(COLUMN_NAME) = LOWER(pColumn);
END //

CREATE PROCEDURE CallCodes_load(IN pAppType INT)
BEGIN
  SELECT c.CALLCODE, c.CALLCODEDETAILS, c.ACTION, b.QUEUEID, b.CALLCODETYPE
  FROM CallCodes c LEFT JOIN CallCodesBindings b ON b.CALLCODE = c.CALLCODE
  WHERE c.ISDELETED = 0 AND pAppType = pAppType ORDER BY c.CALLCODE;
END //

-- Do-not-call list; queue -1 means every queue.
CREATE PROCEDURE DNC_CheckPhone2(IN pPhone VARCHAR(64), IN pQueue INT, IN pMinDigits INT)
BEGIN
  SELECT COUNT(*) AS Found FROM DoNotCallAgain
  WHERE PhoneNumber = pPhone AND (QueueID = -1 OR pQueue = -1 OR QueueID = pQueue) AND CHAR_LENGTH(pPhone) >= pMinDigits;
END //

CREATE PROCEDURE DNC_AddEntry2(IN pPhone VARCHAR(64), IN pUser INT, IN pQueue INT, IN pMinDigits INT)
BEGIN
  IF CHAR_LENGTH(pPhone) < pMinDigits THEN
    SELECT 0 AS Added;
  ELSE
    INSERT IGNORE INTO DoNotCallAgain (PhoneNumber, QueueID, AddedBy, AddedTime) VALUES (pPhone, pQueue, pUser, NOW());
    SELECT ROW_COUNT() AS Added;
  END IF;
END //

CREATE PROCEDURE DNC_RemoveEntry2(IN pPhone VARCHAR(64), IN pQueue INT)
BEGIN
  DELETE FROM DoNotCallAgain WHERE PhoneNumber = pPhone AND (pQueue = -1 OR QueueID = pQueue);
  SELECT ROW_COUNT() AS Removed;
END //

CREATE PROCEDURE DNC_ListEntry2(IN pPhone VARCHAR(64), IN pQueue INT, IN pMinDigits INT)
BEGIN
  SELECT PhoneNumber FROM DoNotCallAgain
  WHERE INSTR(PhoneNumber, pPhone) > 0 AND (pQueue = -1 OR QueueID = pQueue) AND CHAR_LENGTH(PhoneNumber) >= pMinDigits
  ORDER BY PhoneNumber;
END //

CREATE PROCEDURE DNC_ListAll2(IN pMinDigits INT, IN pQueue INT)
BEGIN
  SELECT PhoneNumber FROM DoNotCallAgain
  WHERE (pQueue = -1 OR QueueID = pQueue) AND CHAR_LENGTH(PhoneNumber) >= pMinDigits ORDER BY PhoneNumber;
END //

CREATE PROCEDURE DNC_Count2(IN pMinDigits INT, IN pQueue INT)
BEGIN
  SELECT COUNT(*) AS Numbers FROM DoNotCallAgain WHERE (pQueue = -1 OR QueueID = pQueue) AND CHAR_LENGTH(PhoneNumber) >= pMinDigits;
END //

CREATE PROCEDURE DNC_RemoveAll2(IN pQueue INT)
BEGIN
  DELETE FROM DoNotCallAgain WHERE pQueue = -1 OR QueueID = pQueue;
  SELECT ROW_COUNT() + 1 AS Removed;
END //

DELIMITER ;
