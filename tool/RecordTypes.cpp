// Registration of the tool's record types under the names dialogs and the worker use.
#include "RecordTypes.h"

#include <mutex>

namespace {

constexpr const char* kAuthorizeNames[] = {
    "authorize_login",
    "authorize_get_login",
    "authorize_set_permission",
    "authorize_set_securityfunction",
    "authorize_set_machine_whitelist",
    "authorize_set_user_whitelist",
    "authorize_logout",
    "authorize_permission_data_get",
    "authorize_permission_data",
    "authorize_securityfunction_data_get",
    "authorize_securityfunction_data",
    "authorize_whitelist_data_get",
    "authorize_whitelist_data",
    "authorize_usermanage_data_get",
    "authorize_usermanage_data",
    "authorize_printlog_data_get",
    "authorize_printlog_data",
    "authorize_functionlog_data_get",
    "authorize_functionlog_data",
    "authorize_loginlog_data_get",
    "authorize_loginlog_data",
};

void register_all()
{
    qRegisterMetaType<_AUTHORIZE_LOGIN>(kAuthorizeNames[0]);
    qRegisterMetaType<_AUTHORIZE_GET_LOGIN>(kAuthorizeNames[1]);
    qRegisterMetaType<_AUTHORIZE_SET_PERMISSION>(kAuthorizeNames[2]);
    qRegisterMetaType<_AUTHORIZE_SET_SECURITYFUNCTION>(kAuthorizeNames[3]);
    qRegisterMetaType<_AUTHORIZE_SET_WHITELIST_MACHINE>(kAuthorizeNames[4]);
    qRegisterMetaType<_AUTHORIZE_SET_WHITELIST_USER>(kAuthorizeNames[5]);
    qRegisterMetaType<_AUTHORIZE_LOGOUT>(kAuthorizeNames[6]);
    qRegisterMetaType<_AUTHORIZE_PERMISSION_DATA_GET>(kAuthorizeNames[7]);
    qRegisterMetaType<_AUTHORIZE_PERMISSION_DATA>(kAuthorizeNames[8]);
    qRegisterMetaType<_AUTHORIZE_SECURITYFUNCTION_DATA_GET>(kAuthorizeNames[9]);
    qRegisterMetaType<_AUTHORIZE_SECURITYFUNCTION_DATA>(kAuthorizeNames[10]);
    qRegisterMetaType<_AUTHORIZE_WHITELIST_DATA_GET>(kAuthorizeNames[11]);
    qRegisterMetaType<_AUTHORIZE_WHITELIST_DATA>(kAuthorizeNames[12]);
    qRegisterMetaType<_AUTHORIZE_USERMANAGE_DATA_GET>(kAuthorizeNames[13]);
    qRegisterMetaType<_AUTHORIZE_USERMANAGE_DATA>(kAuthorizeNames[14]);
    qRegisterMetaType<_AUTHORIZE_PRINTLOG_DATA_GET>(kAuthorizeNames[15]);
    qRegisterMetaType<_AUTHORIZE_PRINTLOG_DATA>(kAuthorizeNames[16]);
    qRegisterMetaType<_AUTHORIZE_FUNCTIONLOG_DATA_GET>(kAuthorizeNames[17]);
    qRegisterMetaType<_AUTHORIZE_FUNCTIONLOG_DATA>(kAuthorizeNames[18]);
    qRegisterMetaType<_AUTHORIZE_LOGINLOG_DATA_GET>(kAuthorizeNames[19]);
    qRegisterMetaType<_AUTHORIZE_LOGINLOG_DATA>(kAuthorizeNames[20]);

    qRegisterMetaType<_copycmdset>("copycmdset");
    qRegisterMetaType<cmdst_wifi_get>("cmdst_wifi_get");
    qRegisterMetaType<cmdst_aplist_get>("cmdst_aplist_get");
    qRegisterMetaType<cmdst_passwd>("cmdst_passwd");
    qRegisterMetaType<net_info_st>("net_info_st");
    qRegisterMetaType<net_ipv6_st>("net_ipv6_st");
    qRegisterMetaType<cmdst_userconfig>("cmdst_userconfig");
    qRegisterMetaType<cmdst_softap>("cmdst_softap");
    qRegisterMetaType<struct_user_center>("struct_user_center");
    qRegisterMetaType<struct_wifi_refresh_info>("struct_wifi_refresh_info");
    qRegisterMetaType<PrinterInfo_struct>("PrinterInfo_struct");
    qRegisterMetaType<Printer_struct>("Printer_struct");
    qRegisterMetaType<QList<Printer_struct>>("QList<Printer_struct>");
}

}  // namespace

void register_record_types()
{
    static std::once_flag once;
    std::call_once(once, register_all);
}

const char* authorize_type_name(int subCode)
{
    if (subCode < 0 || subCode >= static_cast<int>(std::size(kAuthorizeNames)))
        return nullptr;
    return kAuthorizeNames[subCode];
}

QVariant record_variant(const char* typeName, const void* record)
{
    register_record_types();
    const QMetaType type = QMetaType::fromName(typeName);
    if (!type.isValid())
        return QVariant();
    return QVariant(type, record);
}
