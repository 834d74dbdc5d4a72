// CmdType: the tool's command codes and how many attempts each gets.
#pragma once

// The values are fixed: dialogs and stored data use them.
enum CmdType {
    CMD_GetDefaultPrinter = 0,
    CMD_GetPrinters = 1,
    CMD_GetStatus = 2,
    CMD_Scan = 3,
    CMD_SetCurrentPrinter = 4,
    CMD_WIFI_refresh_plus = 5,
    LS_CMD_GetCopy = 6,
    LS_CMD_COPY = 7,
    LS_CMD_WIFI_apply = 8,
    LS_CMD_WIFI_apply_noread = 9,
    LS_CMD_WIFI_get = 10,
    LS_CMD_WIFI_getAplist = 11,
    LS_CMD_PASSWD_set = 12,
    LS_CMD_PASSWD_get = 13,
    LS_CMD_PASSWD_confirm = 14,
    LS_CMD_WIFI_GetWifiStatus = 15,
    LS_CMD_PRN_TonerEnd_Get = 16,
    LS_CMD_PRN_TonerEnd_Set = 17,
    LS_CMD_PRN_PSaveTime_Get = 18,
    LS_CMD_PRN_PSaveTime_Set = 19,
    LS_CMD_PRN_PowerOff_Get = 20,
    LS_CMD_PRN_PowerOff_Set = 21,
    LS_CMD_NET_GetV4 = 22,
    LS_CMD_NET_SetV4 = 23,
    LS_CMD_NET_GetV6 = 24,
    LS_CMD_NET_SetV6 = 25,
    LS_CMD_PRN_Set_UserConfig = 26,
    LS_CMD_PRN_Get_UserConfig = 27,
    LS_CMD_WIFI_Set_SoftAp = 28,
    LS_CMD_WIFI_Get_SoftAp = 29,
    LS_CMD_PRN_FusingScReset = 30,
    LS_CMD_PRN_TonerReset = 31,
    LS_CMD_PRN_DrumReset = 32,
    LS_CMD_PRN_Get_UserCenterInfo = 33,

    LS_CMD_set_Login = 128,
    LS_CMD_get_Login = 129,
    LS_CMD_set_Permission = 130,
    LS_CMD_set_Security_Function = 131,
    LS_CMD_set_Machine_Whitelist = 132,
    LS_CMD_set_User_Whitelist = 133,
    LS_CMD_set_Logout = 134,
    LS_CMD_set_Permission_Cmd = 135,
    LS_CMD_get_Permission_Data = 136,
    LS_CMD_set_Security_Function_Cmd = 137,
    LS_CMD_get_Security_Function_Data = 138,
    LS_CMD_set_Whitelist_Cmd = 139,
    LS_CMD_get_Whitelist_Data = 140,
    LS_CMD_set_User_Manage_Cmd = 141,
    LS_CMD_get_User_Manage_Data = 142,
    LS_CMD_set_PrintLog_Cmd = 143,
    LS_CMD_get_PrintLog_Data = 144,
    LS_CMD_set_FunctionLog_Cmd = 145,
    LS_CMD_get_FunctionLog_Data = 146,
    LS_CMD_set_LoginLog_Cmd = 147,
    LS_CMD_get_LoginLog_Data = 148,
    LS_CMD_search_Printer = 149,
    LS_CMD_connect_Printer = 150,
};

// The commands whose answer is the cmdResult signal (the settings set).
inline bool is_signalled_command(int cmd)
{
    return cmd >= CMD_WIFI_refresh_plus && cmd <= LS_CMD_PRN_Get_UserCenterInfo;
}

// The authorisation commands: 128 + the protocol's sub-code.
inline bool is_authorize_command(int cmd)
{
    return cmd >= LS_CMD_set_Login && cmd <= LS_CMD_get_LoginLog_Data;
}
inline int authorize_sub_code(int cmd)
{
    return cmd - LS_CMD_set_Login;
}

// The authorisation reads whose record goes to ReceiveCommandData.
inline bool is_authorize_read(int cmd)
{
    return cmd == LS_CMD_get_Login || (cmd >= LS_CMD_get_Permission_Data && cmd <= LS_CMD_get_LoginLog_Data &&
                                       (cmd - LS_CMD_get_Permission_Data) % 2 == 0);
}

// How many times a command is tried (100 ms apart) until it returns 0.
int cmd_attempts(int cmd);
