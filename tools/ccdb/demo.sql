-- A small living contact centre for demonstrations and tests.
-- Demo log-ons (demonstration only; the PIN column holds the hash the
-- program checks: the first 8 bytes of MD5 over the UTF-8 password, hex):
--   SUP1 / secret     (supervisor rights class 1, full rights)
--   SUP2 / demo2      (supervisor rights class 2, monitoring only)
-- Agents AG01..AG60 all use the password 'agent'.
SET NAMES utf8mb4;
SET sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES');

INSERT INTO tblProjects (tblProjectID, Name, Status) VALUES (1, 'Customer Care', 1), (2, 'Sales', 1), (3, 'Collections', 1);
INSERT INTO Groups (GROUPID, GROUPNAME, ProjectID, IsDeleted) VALUES (1, 'Care Tier 1', 1, 0), (2, 'Care Tier 2', 1, 0), (3, 'Inbound Sales', 2, 0), (4, 'Outbound Sales', 2, 0), (5, 'Collections', 3, 0), (6, 'Back Office', 1, 0);
INSERT INTO Agents (AgentID, AgentName, AgentPin, AgentGroup, IsDeleted, SupervisorID, RIGHTS, LOGGEDSERVER, DefaultSkill, SupervisorRights, Details, PBX_Extension) VALUES
(1, 'SUP1', '5ebe2294ecd0e0f0', 6, 0, 0, 1, '', 5, 1, 'Sam Supervisor', '100'),
(2, 'SUP2', '1066726e7160bd9c', 6, 0, 0, 1, '', 5, 2, 'Sue Supervisor', '101'),
(1001, 'AG01', 'b33aed8f31349967', 1, 0, 1, 2, '', 2, -1, 'Anna Adler', '2001'),
(1002, 'AG02', 'b33aed8f31349967', 1, 0, 1, 3, '', 3, -1, 'Ben Berg', '2002'),
(1003, 'AG03', 'b33aed8f31349967', 1, 0, 1, 1, '', 4, -1, 'Carla Conrad', '2003'),
(1004, 'AG04', 'b33aed8f31349967', 1, 0, 1, 2, '', 5, -1, 'David Dietz', '2004'),
(1005, 'AG05', 'b33aed8f31349967', 1, 0, 1, 3, '', 1, -1, 'Eva Engel', '2005'),
(1006, 'AG06', 'b33aed8f31349967', 1, 0, 1, 1, '', 2, -1, 'Frank Fuchs', '2006'),
(1007, 'AG07', 'b33aed8f31349967', 1, 0, 1, 2, '', 3, -1, 'Greta Graf', '2007'),
(1008, 'AG08', 'b33aed8f31349967', 1, 0, 1, 3, '', 4, -1, 'Hugo Adler', '2008'),
(1009, 'AG09', 'b33aed8f31349967', 1, 0, 1, 1, '', 5, -1, 'Ines Berg', '2009'),
(1010, 'AG10', 'b33aed8f31349967', 1, 0, 1, 2, '', 1, -1, 'Jonas Conrad', '2010'),
(1011, 'AG11', 'b33aed8f31349967', 2, 0, 1, 3, '', 2, -1, 'Klara Dietz', '2011'),
(1012, 'AG12', 'b33aed8f31349967', 2, 0, 1, 1, '', 3, -1, 'Lukas Engel', '2012'),
(1013, 'AG13', 'b33aed8f31349967', 2, 0, 1, 2, '', 4, -1, 'Mia Fuchs', '2013'),
(1014, 'AG14', 'b33aed8f31349967', 2, 0, 1, 3, '', 5, -1, 'Noah Graf', '2014'),
(1015, 'AG15', 'b33aed8f31349967', 2, 0, 1, 1, '', 1, -1, 'Olga Adler', '2015'),
(1016, 'AG16', 'b33aed8f31349967', 2, 0, 1, 2, '', 2, -1, 'Paul Berg', '2016'),
(1017, 'AG17', 'b33aed8f31349967', 2, 0, 1, 3, '', 3, -1, 'Rita Conrad', '2017'),
(1018, 'AG18', 'b33aed8f31349967', 2, 0, 1, 1, '', 4, -1, 'Sam Dietz', '2018'),
(1019, 'AG19', 'b33aed8f31349967', 2, 0, 1, 2, '', 5, -1, 'Tina Engel', '2019'),
(1020, 'AG20', 'b33aed8f31349967', 2, 0, 1, 3, '', 1, -1, 'Uwe Fuchs', '2020'),
(1021, 'AG21', 'b33aed8f31349967', 3, 0, 1, 1, '', 2, -1, 'Anna Graf', '2021'),
(1022, 'AG22', 'b33aed8f31349967', 3, 0, 1, 2, '', 3, -1, 'Ben Adler', '2022'),
(1023, 'AG23', 'b33aed8f31349967', 3, 0, 1, 3, '', 4, -1, 'Carla Berg', '2023'),
(1024, 'AG24', 'b33aed8f31349967', 3, 0, 1, 1, '', 5, -1, 'David Conrad', '2024'),
(1025, 'AG25', 'b33aed8f31349967', 3, 0, 1, 2, '', 1, -1, 'Eva Dietz', '2025'),
(1026, 'AG26', 'b33aed8f31349967', 3, 0, 1, 3, '', 2, -1, 'Frank Engel', '2026'),
(1027, 'AG27', 'b33aed8f31349967', 3, 0, 1, 1, '', 3, -1, 'Greta Fuchs', '2027'),
(1028, 'AG28', 'b33aed8f31349967', 3, 0, 1, 2, '', 4, -1, 'Hugo Graf', '2028'),
(1029, 'AG29', 'b33aed8f31349967', 3, 0, 1, 3, '', 5, -1, 'Ines Adler', '2029'),
(1030, 'AG30', 'b33aed8f31349967', 3, 0, 1, 1, '', 1, -1, 'Jonas Berg', '2030'),
(1031, 'AG31', 'b33aed8f31349967', 4, 0, 1, 2, '', 2, -1, 'Klara Conrad', '2031'),
(1032, 'AG32', 'b33aed8f31349967', 4, 0, 1, 3, '', 3, -1, 'Lukas Dietz', '2032'),
(1033, 'AG33', 'b33aed8f31349967', 4, 0, 1, 1, '', 4, -1, 'Mia Engel', '2033'),
(1034, 'AG34', 'b33aed8f31349967', 4, 0, 1, 2, '', 5, -1, 'Noah Fuchs', '2034'),
(1035, 'AG35', 'b33aed8f31349967', 4, 0, 1, 3, '', 1, -1, 'Olga Graf', '2035'),
(1036, 'AG36', 'b33aed8f31349967', 4, 0, 1, 1, '', 2, -1, 'Paul Adler', '2036'),
(1037, 'AG37', 'b33aed8f31349967', 4, 0, 1, 2, '', 3, -1, 'Rita Berg', '2037'),
(1038, 'AG38', 'b33aed8f31349967', 4, 0, 1, 3, '', 4, -1, 'Sam Conrad', '2038'),
(1039, 'AG39', 'b33aed8f31349967', 4, 0, 1, 1, '', 5, -1, 'Tina Dietz', '2039'),
(1040, 'AG40', 'b33aed8f31349967', 4, 0, 1, 2, '', 1, -1, 'Uwe Engel', '2040'),
(1041, 'AG41', 'b33aed8f31349967', 5, 0, 1, 3, '', 2, -1, 'Anna Fuchs', '2041'),
(1042, 'AG42', 'b33aed8f31349967', 5, 0, 1, 1, '', 3, -1, 'Ben Graf', '2042'),
(1043, 'AG43', 'b33aed8f31349967', 5, 0, 1, 2, '', 4, -1, 'Carla Adler', '2043'),
(1044, 'AG44', 'b33aed8f31349967', 5, 0, 1, 3, '', 5, -1, 'David Berg', '2044'),
(1045, 'AG45', 'b33aed8f31349967', 5, 0, 1, 1, '', 1, -1, 'Eva Conrad', '2045'),
(1046, 'AG46', 'b33aed8f31349967', 5, 0, 1, 2, '', 2, -1, 'Frank Dietz', '2046'),
(1047, 'AG47', 'b33aed8f31349967', 5, 0, 1, 3, '', 3, -1, 'Greta Engel', '2047'),
(1048, 'AG48', 'b33aed8f31349967', 5, 0, 1, 1, '', 4, -1, 'Hugo Fuchs', '2048'),
(1049, 'AG49', 'b33aed8f31349967', 5, 0, 1, 2, '', 5, -1, 'Ines Graf', '2049'),
(1050, 'AG50', 'b33aed8f31349967', 5, 0, 1, 3, '', 1, -1, 'Jonas Adler', '2050'),
(1051, 'AG51', 'b33aed8f31349967', 6, 0, 1, 1, '', 2, -1, 'Klara Berg', '2051'),
(1052, 'AG52', 'b33aed8f31349967', 6, 0, 1, 2, '', 3, -1, 'Lukas Conrad', '2052'),
(1053, 'AG53', 'b33aed8f31349967', 6, 0, 1, 3, '', 4, -1, 'Mia Dietz', '2053'),
(1054, 'AG54', 'b33aed8f31349967', 6, 0, 1, 1, '', 5, -1, 'Noah Engel', '2054'),
(1055, 'AG55', 'b33aed8f31349967', 6, 0, 1, 2, '', 1, -1, 'Olga Fuchs', '2055'),
(1056, 'AG56', 'b33aed8f31349967', 6, 0, 1, 3, '', 2, -1, 'Paul Graf', '2056'),
(1057, 'AG57', 'b33aed8f31349967', 6, 0, 1, 1, '', 3, -1, 'Rita Adler', '2057'),
(1058, 'AG58', 'b33aed8f31349967', 6, 0, 1, 2, '', 4, -1, 'Sam Berg', '2058'),
(1059, 'AG59', 'b33aed8f31349967', 6, 0, 1, 3, '', 5, -1, 'Tina Conrad', '2059'),
(1060, 'AG60', 'b33aed8f31349967', 6, 0, 1, 1, '', 1, -1, 'Uwe Dietz', '2060');
INSERT INTO GroupsBindings (GROUPID, AGENTID) VALUES (1, 1001), (1, 1002), (1, 1003), (1, 1004), (1, 1005), (1, 1006), (1, 1007), (1, 1008), (1, 1009), (1, 1010), (2, 1011), (2, 1012), (2, 1013), (2, 1014), (2, 1015), (2, 1016), (2, 1017), (2, 1018), (2, 1019), (2, 1020), (3, 1021), (3, 1022), (3, 1023), (3, 1024), (3, 1025), (3, 1026), (3, 1027), (3, 1028), (3, 1029), (3, 1030), (4, 1031), (4, 1032), (4, 1033), (4, 1034), (4, 1035), (4, 1036), (4, 1037), (4, 1038), (4, 1039), (4, 1040), (5, 1041), (5, 1042), (5, 1043), (5, 1044), (5, 1045), (5, 1046), (5, 1047), (5, 1048), (5, 1049), (5, 1050), (6, 1051), (6, 1052), (6, 1053), (6, 1054), (6, 1055), (6, 1056), (6, 1057), (6, 1058), (6, 1059), (6, 1060);
INSERT INTO PersonalNumbers (AgentID, PhoneNumber) VALUES (1001, '+15550101001'), (1002, '+15550101002'), (1011, '+15550101011');
INSERT INTO EventTypes (EventID, EventName, IsDeleted) VALUES (1, 'Break', 0), (2, 'Lunch', 0), (3, 'Meeting', 0), (4, 'Training', 0), (5, 'Coaching', 0), (6, 'Technical Problem', 0);
INSERT INTO Queues (QueueID, ProjectID, QueueDescription, QueueCategory, ServiceLevel, QueueActive, PredictiveType, DialRuleID, QueueStartTime) VALUES
(1, 1, 'Care General', 0, 20, 1, 10, 0, -1),
(2, 1, 'Care Premium', 0, 20, 1, 10, 0, -1),
(3, 1, 'Care Technical', 0, 20, 1, 10, 0, -1),
(4, 2, 'Sales Inbound', 0, 20, 1, 10, 0, -1),
(5, 2, 'Sales Callback', 0, 30, 1, 10, 0, -1),
(6, 2, 'Sales Predictive', 1, 30, 1, 11, 1, -1),
(7, 3, 'Collections Early', 1, 30, 1, 11, 1, -1),
(8, 3, 'Collections Late', 1, 30, 1, 11, 1, -1),
(9, 1, 'Back Office Email', 0, 30, 1, 10, 0, -1),
(10, 1, 'After Hours', 0, 30, 1, 10, 0, -1);
INSERT INTO QueuesPredictiveProps (QueueID, MaxTrialsFor, MaximumAlertingTime, UseCallAnalyze, MaxPredictiveVolume) VALUES (6, 3, 25, 1, 200), (7, 5, 30, 1, 150), (8, 5, 30, 0, 100);
-- Night messages left on the after-hours and care queues in the last hours (one solved, one listened to, one deleted).
INSERT INTO NightMessages (MessageID, QueueID, ANI, DNIS, FileName, RecordTime, Listened, ListenedBy, Solved, SolvedBy, Deleted) VALUES
(1, 10, '0401555101', '8005550100', 'night/msg-0001.wav', NOW() - INTERVAL 3 HOUR, 0, -1, 0, -1, 0),
(2, 10, '0401555102', '8005550100', 'night/msg-0002.wav', NOW() - INTERVAL 5 HOUR, 1, 1, 0, -1, 0),
(3, 1, '0729555103', '8005550111', 'night/msg-0003.wav', NOW() - INTERVAL 7 HOUR, 1, 1, 1, 1, 0),
(4, 2, '0401555104', '8005550122', 'night/msg-0004.wav', NOW() - INTERVAL 9 HOUR, 0, -1, 0, -1, 0),
(5, 10, '0729555105', '8005550100', 'night/msg-0005.wav', NOW() - INTERVAL 11 HOUR, 0, -1, 0, -1, 1),
(6, 1, '0401555106', '8005550111', 'night/msg-0006.wav', NOW() - INTERVAL 4 DAY, 0, -1, 0, -1, 0);
INSERT INTO newAgentBindings (QueueID, EntityID, EntityType, Skill, IsManualOutgoing) VALUES (1, 1, 2, 5, 0), (10, 1, 2, 5, 0), (2, 2, 2, 5, 0), (3, 2, 2, 5, 0), (4, 3, 2, 5, 0), (5, 3, 2, 5, 0), (6, 4, 2, 5, 0), (7, 5, 2, 5, 0), (8, 5, 2, 5, 0), (9, 6, 2, 5, 0), (10, 6, 2, 5, 0), (1, 1001, 1, 8, 0), (4, 1021, 1, 9, 1);
INSERT INTO tblProjectsBindings (tblProjectBindID, ProjectID, ObjectID, ObjectType) VALUES (1, 1, 1, 2), (2, 1, 2, 2), (3, 1, 6, 2), (4, 2, 3, 2), (5, 2, 4, 2), (6, 3, 5, 2), (7, 1, 1, 1), (8, 2, 1, 1), (9, 3, 1, 1), (10, 1, 2, 1);
INSERT INTO tblEventBindings (tblEventBindID, EventID, ObjectID, ObjectType) VALUES (1, 1, -1, 2), (2, 2, -1, 2), (3, 3, 1, 2), (4, 4, 3, 2), (5, 5, 5, 2), (6, 6, -1, 2);
INSERT INTO CallCodes (CALLCODE, CALLCODEDETAILS, ACTION, ISDELETED) VALUES (1, 'Default CallCode', 0, 0), (2, 'Solved', 0, 0), (3, 'Escalated', 0, 0), (4, 'Call Back', 1, 0), (5, 'Sale', 0, 0), (6, 'No Interest', 4, 0), (7, 'Wrong Number', 4, 0), (8, 'Promise to Pay', 0, 0), (9, 'Paid', 0, 0), (10, 'Do Not Call', 8, 0), (11, 'Busy', 2, 0), (12, 'Voicemail', 3, 0);
INSERT INTO tblTreeCallCodes (TREEID, NODEID, PARENTNODEID, NODENAME, CALLCODEID) VALUES (1, 1, 0, 'Outcome', -1), (1, 2, 1, 'Resolved', 2), (1, 3, 1, 'Not resolved', -1), (1, 4, 3, 'Escalated', 3), (1, 5, 3, 'Call back later', 4), (2, 1, 0, 'Sales', -1), (2, 2, 1, 'Sale', 5), (2, 3, 1, 'No interest', 6);
INSERT INTO CallCodesBindings (CALLCODE, QUEUEID, CALLCODETYPE) VALUES (1, 1, 0), (1, 2, 0), (1, 3, 0), (1, 4, 0), (1, 5, 0), (1, 6, 0), (1, 7, 0), (1, 8, 0), (1, 9, 0), (1, 10, 0), (2, 1, 1), (2, 2, 1), (3, 2, 1), (3, 3, 1), (4, 1, 1), (5, 4, 1), (5, 6, 1), (6, 6, 1), (7, 6, 1), (8, 7, 1), (9, 8, 1), (10, 6, 1), (11, 6, 1), (12, 6, 1);
INSERT INTO Trunks (ID, QueueID, DNIS, DigitalTrunk, ScriptName, Pattern, AllTimeAvailable, TimeTable, EvaluationOrder, Enabled, MaxSimultaneousCalls, IsLate) VALUES
(1, 1, '8001000', 0, 'welcome.lua', '', 1, 'FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF', 1, 1, 30, 0),
(2, 2, '8001001', 0, 'support.lua', '', 1, 'FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF', 2, 1, 30, 0),
(3, 3, '8001002', 0, 'support.lua', '', 1, 'FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF', 3, 1, 30, 0),
(4, 4, '8002000', 0, 'sales.lua', '', 1, 'FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF', 4, 1, 30, 0),
(5, 5, '8002001', 0, 'sales.lua', '', 1, 'FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF', 5, 1, 30, 0),
(6, 7, '8003000', 0, 'collections.lua', '', 1, 'FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF', 6, 1, 30, 0),
(7, 9, '8004000', 0, 'billing.lua', '', 1, 'FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF', 7, 1, 30, 0),
(8, 10, '8009999', 0, 'night.lua', '', 1, 'FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF', 8, 1, 30, 0);
INSERT INTO agentrightsclassdesc (RightsClassID, RightClassName) VALUES (1, 'Standard Agent'), (2, 'Senior Agent'), (3, 'Team Lead');
INSERT INTO agentrightsclasses2 (RightsClassID, PropID, PropName, PropValue) VALUES (1, 1, 'Right1', 1), (1, 2, 'Right2', 1), (1, 3, 'Right3', 1), (1, 4, 'Right4', 1), (1, 5, 'Right5', 1), (1, 6, 'Right6', 1), (1, 7, 'Right7', 1), (1, 8, 'Right8', 1), (1, 9, 'Right9', 1), (1, 10, 'Right10', 1), (1, 11, 'Right11', 0), (1, 12, 'Right12', 0), (1, 13, 'Right13', 0), (1, 14, 'Right14', 0), (1, 15, 'Right15', 0), (1, 16, 'Right16', 0), (1, 17, 'Right17', 0), (1, 18, 'Right18', 0), (1, 19, 'Right19', 0), (1, 20, 'Right20', 0), (1, 21, 'Right21', 0), (1, 22, 'Right22', 0), (1, 23, 'Right23', 0), (1, 24, 'Right24', 0), (1, 25, 'Right25', 0), (1, 26, 'Right26', 0), (1, 27, 'Right27', 0), (1, 28, 'Right28', 0), (1, 29, 'Right29', 0), (1, 30, 'Right30', 0), (1, 31, 'Right31', 0), (1, 32, 'Right32', 0), (1, 33, 'Right33', 1), (2, 1, 'Right1', 1), (2, 2, 'Right2', 1), (2, 3, 'Right3', 1), (2, 4, 'Right4', 1), (2, 5, 'Right5', 1), (2, 6, 'Right6', 1), (2, 7, 'Right7', 1), (2, 8, 'Right8', 1), (2, 9, 'Right9', 1), (2, 10, 'Right10', 1), (2, 11, 'Right11', 1), (2, 12, 'Right12', 1), (2, 13, 'Right13', 1), (2, 14, 'Right14', 1), (2, 15, 'Right15', 1), (2, 16, 'Right16', 1), (2, 17, 'Right17', 1), (2, 18, 'Right18', 1), (2, 19, 'Right19', 1), (2, 20, 'Right20', 1), (2, 21, 'Right21', 0), (2, 22, 'Right22', 0), (2, 23, 'Right23', 0), (2, 24, 'Right24', 0), (2, 25, 'Right25', 0), (2, 26, 'Right26', 0), (2, 27, 'Right27', 0), (2, 28, 'Right28', 0), (2, 29, 'Right29', 0), (2, 30, 'Right30', 0), (2, 31, 'Right31', 0), (2, 32, 'Right32', 0), (2, 33, 'Right33', 1), (3, 1, 'Right1', 1), (3, 2, 'Right2', 1), (3, 3, 'Right3', 1), (3, 4, 'Right4', 1), (3, 5, 'Right5', 1), (3, 6, 'Right6', 1), (3, 7, 'Right7', 1), (3, 8, 'Right8', 1), (3, 9, 'Right9', 1), (3, 10, 'Right10', 1), (3, 11, 'Right11', 1), (3, 12, 'Right12', 1), (3, 13, 'Right13', 1), (3, 14, 'Right14', 1), (3, 15, 'Right15', 1), (3, 16, 'Right16', 1), (3, 17, 'Right17', 1), (3, 18, 'Right18', 1), (3, 19, 'Right19', 1), (3, 20, 'Right20', 1), (3, 21, 'Right21', 1), (3, 22, 'Right22', 1), (3, 23, 'Right23', 1), (3, 24, 'Right24', 1), (3, 25, 'Right25', 1), (3, 26, 'Right26', 1), (3, 27, 'Right27', 1), (3, 28, 'Right28', 1), (3, 29, 'Right29', 1), (3, 30, 'Right30', 1), (3, 31, 'Right31', 0), (3, 32, 'Right32', 0), (3, 33, 'Right33', 1);
INSERT INTO SupervisorRightsClassDesc (RightsClassID, RightClassName) VALUES (1, 'Administrator'), (2, 'Monitoring Supervisor');
INSERT INTO SupervisorRightsClasses2 (RightsClassID, PropId, PropName, PropValue) VALUES (1, 1, 'Right1', 1), (1, 2, 'Right2', 1), (1, 3, 'Right3', 1), (1, 4, 'Right4', 1), (1, 5, 'Right5', 1), (1, 6, 'Right6', 1), (1, 7, 'Right7', 1), (1, 8, 'Right8', 1), (1, 9, 'Right9', 1), (1, 10, 'Right10', 1), (1, 11, 'Right11', 1), (1, 12, 'Right12', 1), (1, 13, 'Right13', 1), (1, 14, 'Right14', 1), (1, 15, 'Right15', 1), (1, 16, 'Right16', 1), (1, 17, 'Right17', 1), (1, 18, 'Right18', 1), (1, 19, 'Right19', 1), (1, 20, 'Right20', 1), (1, 21, 'Right21', 1), (1, 22, 'Right22', 1), (1, 23, 'Right23', 1), (1, 24, 'Right24', 1), (1, 25, 'Right25', 1), (1, 26, 'Right26', 1), (1, 27, 'Right27', 1), (1, 28, 'Right28', 1), (1, 29, 'Right29', 1), (1, 30, 'Right30', 1), (1, 31, 'Right31', 1), (1, 32, 'Right32', 1), (1, 33, 'Right33', 1), (1, 34, 'Right34', 1), (1, 35, 'Right35', 1), (1, 36, 'Right36', 1), (1, 37, 'Right37', 1), (1, 38, 'Right38', 1), (1, 39, 'Right39', 1), (1, 40, 'Right40', 1), (1, 41, 'Right41', 1), (1, 42, 'Right42', 1), (1, 43, 'Right43', 1), (1, 44, 'Right44', 1), (1, 45, 'Right45', 1), (1, 46, 'Right46', 1), (1, 47, 'Right47', 1), (1, 48, 'Right48', 1), (1, 49, 'Right49', 1), (1, 50, 'Right50', 1), (1, 51, 'Right51', 1), (1, 52, 'Right52', 1), (1, 53, 'Right53', 1), (1, 54, 'Right54', 1), (1, 55, 'Right55', 1), (2, 1, 'Right1', 1), (2, 2, 'Right2', 1), (2, 3, 'Right3', 1), (2, 4, 'Right4', 1), (2, 5, 'Right5', 1), (2, 6, 'Right6', 1), (2, 7, 'Right7', 1), (2, 8, 'Right8', 1), (2, 9, 'Right9', 0), (2, 10, 'Right10', 0), (2, 11, 'Right11', 0), (2, 12, 'Right12', 0), (2, 13, 'Right13', 0), (2, 14, 'Right14', 0), (2, 15, 'Right15', 0), (2, 16, 'Right16', 0), (2, 17, 'Right17', 0), (2, 18, 'Right18', 0), (2, 19, 'Right19', 0), (2, 20, 'Right20', 0), (2, 21, 'Right21', 0), (2, 22, 'Right22', 0), (2, 23, 'Right23', 0), (2, 24, 'Right24', 0), (2, 25, 'Right25', 0), (2, 26, 'Right26', 0), (2, 27, 'Right27', 0), (2, 28, 'Right28', 0), (2, 29, 'Right29', 0), (2, 30, 'Right30', 0), (2, 31, 'Right31', 0), (2, 32, 'Right32', 0), (2, 33, 'Right33', 0), (2, 34, 'Right34', 0), (2, 35, 'Right35', 0), (2, 36, 'Right36', 0), (2, 37, 'Right37', 0), (2, 38, 'Right38', 0), (2, 39, 'Right39', 0), (2, 40, 'Right40', 0), (2, 41, 'Right41', 0), (2, 42, 'Right42', 0), (2, 43, 'Right43', 0), (2, 44, 'Right44', 0), (2, 45, 'Right45', 0), (2, 46, 'Right46', 0), (2, 47, 'Right47', 0), (2, 48, 'Right48', 0), (2, 49, 'Right49', 0), (2, 50, 'Right50', 0), (2, 51, 'Right51', 0), (2, 52, 'Right52', 0), (2, 53, 'Right53', 0), (2, 54, 'Right54', 0), (2, 55, 'Right55', 0);
INSERT INTO PasswordPolicies (PP_ID, PP_NAME, PP_PROPERTIES) VALUES (1, 'Default', '{"minPasswordEntropy":0,"ExpireDays":65535,"minPasswordLen":0,"minPasswordHistory":0,"changeAtFirstLogin":false}');
INSERT INTO systemsettings2 (ParamID, ParamName, ParamValue, ParamValueB, ParamValueW) VALUES
(1, 'UseDirectoryDomain', '', NULL, '0'),
(2, 'UseGMT', '', NULL, '0'),
(3, 'SaveChatHistory', '', NULL, '1'),
(4, 'ArchiveLogs', '', NULL, '1'),
(5, 'DisableLogs', '', NULL, '0'),
(6, 'KeepLogs', '', NULL, '30'),
(7, 'MinAgAvailable', '', NULL, '1'),
(8, 'ActionOnNoAnswer', '', NULL, '0'),
(9, 'AutoStartEngine', '', NULL, '1'),
(10, 'MultipleInstances', '', NULL, '0'),
(11, 'MinimizeToTray', '', NULL, '0'),
(15, 'RecordBuffer', '', NULL, '64'),
(16, 'FAXCallerID', '', NULL, ''),
(17, 'AGC', '', NULL, '0'),
(18, 'MaxFileSizeToCache', '', NULL, '4096'),
(19, 'MaxCacheSize', '', NULL, '102400'),
(20, 'MaxFileSizeToKeep', '', NULL, '80'),
(21, 'CheckModifiedFileInterval', '', NULL, '60'),
(22, 'RunGarbageCollectorInterval', '', NULL, '10'),
(23, 'WriteCallsFromViewLines', '', NULL, '0'),
(24, 'WriteCallsToVirtualExtensions', '', NULL, '0'),
(25, 'QueueIDForExtensionCalls', '', NULL, '10'),
(26, 'MinDNCNumberSize', '', NULL, '6'),
(27, 'DNCLocation', '', NULL, '0'),
(29, 'DNCFailAction', '', NULL, '0'),
(31, 'MinRecConvFreeSpace', '', NULL, '2048'),
(32, 'LogPredictiveStats', '', NULL, '0'),
(34, 'FailoverEnabled', '', NULL, '0'),
(35, 'FailoverCluster', '', NULL, 'DEMO'),
(36, 'FailoverTimer', '', NULL, '1000'),
(37, 'PredictiveVolumeMax', '', NULL, '200'),
(38, 'DefaultRecConvType', '', NULL, '0'),
(39, 'LogQueueCounterTransitions', '', NULL, '0'),
(40, 'LogBroadcastOverTCP', '', NULL, '0'),
(41, 'LogActualSocketSend', '', NULL, '0'),
(42, 'SS_AllowUDPDetection', '', NULL, '1'),
(43, 'SS_QueueDitribPriorityMax', '', NULL, '100'),
(44, 'DefaultRecConvFormat', '', NULL, '1'),
(50, 'Extra IPs', '', NULL, ''),
(51, 'Main Server ID', '', NULL, '1'),
(52, 'Async Logs', '', NULL, '1'),
(54, 'FailoverTolerance', '', NULL, '20000'),
(55, 'FailoverHeartBeatBeforeSwitch', '', NULL, '3'),
(57, 'LogACD_DebugInfo', '', NULL, '0'),
(58, 'UseDestinationNumberAsCallerIDForAgentCalls', '', NULL, '0');
INSERT INTO systemsettings2 (ParamID, ParamName, ParamValue, ParamValueB, ParamValueW) VALUES (28, 'DNCDatabase', '', NULL, ''), (33, 'VideoSettings', '', NULL, ''), (45, 'RTCSettings', '', NULL, ''), (46, 'Workforce Settings', '', NULL, ''), (47, 'LogScriptActivation', '', NULL, ''), (49, 'Agent State Settings', '', NULL, ''), (53, 'ADSettings', '', NULL, '');
INSERT INTO tbl_FailOverServers (ServerID, Name, ServerNdx, ServerCount, Settings, LastUpdate, CheckID) VALUES (1, 'DEMO-CC1', 1, 1, NULL, '2026-01-05 08:00:00', 0);
INSERT INTO DIAL_RULE (DIAL_RULE_ID, DIAL_RULE_NAME) VALUES (1, 'Business hours');
INSERT INTO DIAL_RULE_ROUND (RULE_ROUND_ID, RULE_ID, OPERATION_TYPE, DIAL_ORDER, MANDATORY_PROGRAM) VALUES (1, 1, 0, 1, 1);
INSERT INTO DIAL_ROUND_CFG (ROUND_CFG_ID, DIAL_ROUND_ID, PHONE_TYPE, PROGRAM_ID) VALUES (1, 1, 0, 1);
INSERT INTO TBL_PROGRAMS (PROGRAM_ID, PROGRAM_NAME) VALUES (1, 'Weekdays 8-20');
INSERT INTO TBL_PROGRAM_CFG (PROGRAM_CFG_ID, PROGRAM_ID, PROGRAM_DAY, PROGRAM_START, PROGRAM_END) VALUES (1, 1, 1, 480, 1200), (2, 1, 2, 480, 1200), (3, 1, 3, 480, 1200), (4, 1, 4, 480, 1200), (5, 1, 5, 480, 1200);
INSERT INTO ScheduledTasks (ScheduleID, SupervisorID, IsActive, TaskType, StartTime, RecurType, RecurDaysCount) VALUES (1, 1, 1, 1, '2026-01-05 22:00:00', 1, 1);
INSERT INTO TaskTypes (TaskID, TaskType) VALUES (1, 'Reset statistics'), (2, 'Run script');
INSERT INTO emailsharedaccounts (ShareID, ShareName, ServerName, Port, UserName, Password, MessageFrom) VALUES (1, 'Care mailbox', 'mail.example.invalid', 587, 'care', '', 'care@example.invalid');
INSERT INTO tblLeadsProviders (LP_ID, LP_Name, LP_ISDELETED) VALUES (1, 'Web form', 0), (2, 'Partner list', 0);
INSERT INTO TBLPhoneNames (PN_ID, PN_Name, PN_IsDeleted) VALUES (1, 'Home', 0), (2, 'Mobile', 0), (3, 'Work', 0);
INSERT INTO TBLCRM (CRMID, CRMNAME, CRMTYPE, CRMBINDTYPE) VALUES (1, 'Demo CRM', 1, 0);
INSERT INTO TBLCRMQUEUES (BINDID, QUEUEID, CRMID, CALLMOMENT) VALUES (1, 1, 1, 0), (2, 4, 1, 0);
INSERT INTO LEADS_CLIENTS (ClientID, QueueID, ClientName, Priority, Status, LastUpdate) VALUES (1, 6, 'Demo Lead', 0, 0, '2026-01-05 08:00:00');
INSERT INTO sync_leads_clients (slc_LastID, slc_Consumer, slc_LastUpdate) VALUES (1, NULL, '2026-01-05 08:00:00');
INSERT INTO Queries (ID, SQLQry, FieldsNames, QryName, Type, AgentTypes) VALUES (1, 'SELECT ClientID FROM LEADS_CLIENTS WHERE Status = 0', 'ClientID', 'Open leads', 0, 0);
INSERT INTO DialerCodes (DialerCode, Description) VALUES (1, 'Answered'), (2, 'Busy'), (3, 'No answer'), (4, 'Answering machine');
INSERT INTO newAutoRecordRules (RuleID, RuleName, RecordMode, Percentage, IsDeleted) VALUES (1, 'Record sales', 1, 100, 0);
INSERT INTO newAutoRecordRuleBindings (RuleID, EntityID, EntityType) VALUES (1, 4, 3);
INSERT INTO DoNotCallAgain (PhoneNumber, QueueID, AddedBy, AddedTime) VALUES ('+15550199999', -1, 1, '2026-01-05 08:00:00');

-- Custom tools of the demonstration supervisor SUP1 (agent 1): web pages
-- under existing menus; the program puts in his id and name.
INSERT INTO tblCustomTools (tblCustomToolsID, CTName, CTLocation, CTCommand) VALUES
(1, 'Queue &Dashboard...', 'Admin Tools/Server', 'https://dashboard.example.com/queues?supervisor=ZUN_AGENT&id=ZUN_AGENT_ID'),
(2, 'Centre Wiki', 'Help', 'https://wiki.example.com/supervisors');
INSERT INTO tblCustomToolsAssign (CustomToolsID, EntityID, EntityType, SortOrder) VALUES (1, 1, 1, 1), (2, 1, 1, 2);

-- The id generator's keys (one per entity that takes its ids from it),
-- each starting after the highest id its table holds.
INSERT INTO tblidgenerator (KeyID, NextValue, Description) SELECT 1, IFNULL(MAX(AGENTID), 0) + 1, 'next agent id' FROM AGENTS;
INSERT INTO tblidgenerator (KeyID, NextValue, Description) SELECT 2, IFNULL(MAX(QUEUEID), 0) + 1, 'next queue id' FROM QUEUES;
INSERT INTO tblidgenerator (KeyID, NextValue, Description) SELECT 3, IFNULL(MAX(tblCustomToolsID), 0) + 1, 'next CustomTool id' FROM tblCustomTools;
INSERT INTO tblidgenerator (KeyID, NextValue, Description) SELECT 4, IFNULL(MAX(RuleID), 0) + 1, 'next auto record rule id' FROM newAutoRecordRules;
INSERT INTO tblidgenerator (KeyID, NextValue, Description) SELECT 5, IFNULL(MAX(DIAL_RULE_ID), 0) + 1, 'next DIAL_RULE_ID' FROM dial_rule;
INSERT INTO tblidgenerator (KeyID, NextValue, Description) SELECT 6, IFNULL(MAX(RULE_ROUND_ID), 0) + 1, 'next RULE_ROUND_ID' FROM dial_rule_round;
INSERT INTO tblidgenerator (KeyID, NextValue, Description) SELECT 7, IFNULL(MAX(ROUND_CFG_ID), 0) + 1, 'next ROUND_CFG_ID' FROM dial_round_cfg;
INSERT INTO tblidgenerator (KeyID, NextValue, Description) SELECT 8, IFNULL(MAX(LP_ID), 0) + 1, 'next LeadProvider ID' FROM tblleadsProviders;
INSERT INTO tblidgenerator (KeyID, NextValue, Description) SELECT 9, IFNULL(MAX(PN_ID), 0) + 1, 'next PhoneType ID' FROM tblPhoneNames;
INSERT INTO tblidgenerator (KeyID, NextValue, Description) SELECT 10, IFNULL(MAX(tblProjectID), 0) + 1, 'next Project ID' FROM tblProjects;
INSERT INTO tblidgenerator (KeyID, NextValue, Description) SELECT 11, IFNULL(MAX(tblProjectBindID), 0) + 1, 'next Project Binding ID' FROM tblProjectsBindings;
INSERT INTO tblidgenerator (KeyID, NextValue, Description) SELECT 12, IFNULL(MAX(tblEventBindID), 0) + 1, 'next Event Binding ID' FROM tblEventBindings;
INSERT INTO tblidgenerator (KeyID, NextValue, Description) SELECT 13, CASE WHEN IFNULL(MAX(EVENTID), 0) < 100 THEN 101 ELSE MAX(EVENTID) + 1 END, 'next Event ID' FROM EVENTTYPES;
INSERT INTO tblidgenerator (KeyID, NextValue, Description) SELECT 14, IFNULL(MAX(GROUPID), 0) + 1, 'next Group ID' FROM groups;
INSERT INTO tblidgenerator (KeyID, NextValue, Description) SELECT 15, IFNULL(MAX(rightsclassid), 0) + 1, 'next AgentRights ID' FROM agentrightsclassdesc;
INSERT INTO tblidgenerator (KeyID, NextValue, Description) SELECT 16, IFNULL(MAX(CALLCODE), 0) + 1, 'next CallCode ID' FROM CALLCODES;
INSERT INTO tblidgenerator (KeyID, NextValue, Description) SELECT 17, IFNULL(MAX(TREEID), 0) + 1, 'next tree call code ID' FROM TBLTREECALLCODES;
INSERT INTO tblidgenerator (KeyID, NextValue, Description) SELECT 18, IFNULL(MAX(rightsclassid), 0) + 1, 'next SupervisorRights ID' FROM supervisorrightsclassdesc;
INSERT INTO tblidgenerator (KeyID, NextValue, Description) SELECT 19, IFNULL(MAX(SHAREID), 0) + 1, 'next Shared Email Account ID' FROM emailsharedaccounts;
INSERT INTO tblidgenerator (KeyID, NextValue, Description) SELECT 20, IFNULL(MAX(ScheduleID), 0) + 1, 'next Scheduled Task ID' FROM scheduledtasks;
