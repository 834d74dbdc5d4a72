// The attempts of the tool's commands: the exchanges a printer may miss while busy get three.
#include "CmdType.h"

int cmd_attempts(int cmd)
{
    switch (cmd) {
    case CMD_WIFI_refresh_plus:
    case LS_CMD_WIFI_apply:
    case LS_CMD_WIFI_apply_noread:
    case LS_CMD_PASSWD_set:
    case LS_CMD_PASSWD_confirm:
    case LS_CMD_PRN_PSaveTime_Get:
    case LS_CMD_PRN_PSaveTime_Set:
    case LS_CMD_NET_GetV4:
    case LS_CMD_NET_SetV4:
    case LS_CMD_NET_GetV6:
    case LS_CMD_NET_SetV6:
    case LS_CMD_PRN_Set_UserConfig:
    case LS_CMD_PRN_Get_UserConfig:
    case LS_CMD_WIFI_Set_SoftAp:
    case LS_CMD_WIFI_Get_SoftAp:
    case LS_CMD_PRN_FusingScReset:
    case LS_CMD_PRN_TonerReset:
    case LS_CMD_PRN_DrumReset:
        return 3;
    default:
        return 1;
    }
}
