<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AdminAuthorizesUI</name>
    <message>
        <location filename="../AdminAuthorizesModel.cpp" line="71"/>
        <source>  请输入新密码  </source>
        <translation>Enter the new password</translation>
    </message>
    <message>
        <location filename="../AdminAuthorizesModel.cpp" line="75"/>
        <source>确认密码不能为空</source>
        <translation>The confirmation may not be empty</translation>
    </message>
    <message>
        <location filename="../AdminAuthorizesModel.cpp" line="79"/>
        <source>密码错误                 </source>
        <translation>The password and its confirmation differ</translation>
    </message>
    <message>
        <location filename="../AdminAuthorizesModel.cpp" line="147"/>
        <source>添加安全员</source>
        <translation>Add Security Administrator</translation>
    </message>
    <message>
        <location filename="../AdminAuthorizesModel.cpp" line="148"/>
        <location filename="../AdminAuthorizesUI.cpp" line="206"/>
        <source>添加审计员</source>
        <translation>Add Auditor</translation>
    </message>
    <message>
        <location filename="../AdminAuthorizesModel.cpp" line="150"/>
        <location filename="../AdminAuthorizesUI.cpp" line="206"/>
        <source>超级管理员不能添加审计员</source>
        <translation>The super administrator cannot add auditors</translation>
    </message>
    <message>
        <location filename="../AdminAuthorizesModel.cpp" line="153"/>
        <source> 添加审计员失败,  最多可以添加10名审计员</source>
        <translation>The auditor was not added: there can be at most 10 auditors</translation>
    </message>
    <message>
        <location filename="../AdminAuthorizesModel.cpp" line="155"/>
        <location filename="../AdminAuthorizesModel.cpp" line="192"/>
        <source> 一名超级管理员只允许添加一名管理员</source>
        <translation>The super administrator may add only one security administrator</translation>
    </message>
    <message>
        <location filename="../AdminAuthorizesModel.cpp" line="157"/>
        <location filename="../AdminAuthorizesModel.cpp" line="194"/>
        <source> 添加安全员失败, 一名管理员最多可以添加另外两名安全员</source>
        <translation>The security administrator was not added: an administrator may add at most two others</translation>
    </message>
    <message>
        <location filename="../AdminAuthorizesModel.cpp" line="163"/>
        <source>不能添加同名的安全员</source>
        <translation>A security administrator of this name exists already</translation>
    </message>
    <message>
        <location filename="../AdminAuthorizesModel.cpp" line="164"/>
        <source>不能添加同名的审计员名</source>
        <translation>An auditor of this name exists already</translation>
    </message>
    <message>
        <location filename="../AdminAuthorizesModel.cpp" line="166"/>
        <source>添加用户名</source>
        <translation>Add User Name</translation>
    </message>
    <message>
        <location filename="../AdminAuthorizesModel.cpp" line="167"/>
        <source>安全员之间，审计员之间，安全员和审计员之间的名称不能相同 </source>
        <translation>Security administrators and auditors must all have different names</translation>
    </message>
    <message>
        <location filename="../AdminAuthorizesModel.cpp" line="170"/>
        <source>  请输入用户名  </source>
        <translation>Enter the user name</translation>
    </message>
    <message>
        <location filename="../AdminAuthorizesModel.cpp" line="172"/>
        <source>安全员用户名长度不能超过32个字符</source>
        <translation>The security administrator&apos;s user name may be at most 32 bytes long (a Chinese character takes 3)</translation>
    </message>
    <message>
        <location filename="../AdminAuthorizesModel.cpp" line="173"/>
        <source>审计员用户名长度不能超过32个字符</source>
        <translation>The auditor&apos;s user name may be at most 32 bytes long (a Chinese character takes 3)</translation>
    </message>
    <message>
        <location filename="../AdminAuthorizesModel.cpp" line="175"/>
        <source>用户名不能空字符</source>
        <translation>The user name may not be only blanks</translation>
    </message>
    <message>
        <location filename="../AdminAuthorizesModel.cpp" line="190"/>
        <source>添加审计员失败</source>
        <translation>The auditor was not added</translation>
    </message>
    <message>
        <location filename="../AdminAuthorizesModel.cpp" line="209"/>
        <source>修改密码</source>
        <translation>Change Password</translation>
    </message>
    <message>
        <location filename="../AdminAuthorizesModel.cpp" line="211"/>
        <location filename="../AdminAuthorizesModel.cpp" line="215"/>
        <source>修改密码失败                   </source>
        <translation>The password was not changed</translation>
    </message>
    <message>
        <location filename="../AdminAuthorizesModel.cpp" line="217"/>
        <source>修改密码成功                  </source>
        <translation>The password was changed</translation>
    </message>
    <message>
        <location filename="../AdminAuthorizesModel.cpp" line="225"/>
        <source>删除安全员</source>
        <translation>Delete Security Administrator</translation>
    </message>
    <message>
        <location filename="../AdminAuthorizesModel.cpp" line="227"/>
        <source> 删除安全员失败, 列表中的最后一名安全员不能被删除</source>
        <translation>The security administrator was not deleted: the last one in the list cannot be deleted</translation>
    </message>
    <message>
        <location filename="../AdminAuthorizesModel.cpp" line="229"/>
        <source> 登录的安全员账号不能删除自身账号</source>
        <translation>The security administrator was not deleted: the account logged in cannot delete itself</translation>
    </message>
    <message>
        <location filename="../AdminAuthorizesModel.cpp" line="231"/>
        <source>删除审计员</source>
        <translation>Delete Auditor</translation>
    </message>
    <message>
        <location filename="../AdminAuthorizesModel.cpp" line="232"/>
        <source>删除审计员失败              </source>
        <translation>The auditor was not deleted</translation>
    </message>
</context>
<context>
    <name>AdminAutitorDeleteUserDialog</name>
    <message>
        <location filename="../AdminAutitorDeleteUserDialog.cpp" line="14"/>
        <source>删除用户</source>
        <translation>Delete User</translation>
    </message>
    <message>
        <location filename="../AdminAutitorDeleteUserDialog.cpp" line="32"/>
        <source>删除审计员</source>
        <translation>Delete Auditor</translation>
    </message>
    <message>
        <location filename="../AdminAutitorDeleteUserDialog.cpp" line="32"/>
        <source>删除安全员</source>
        <translation>Delete Security Administrator</translation>
    </message>
</context>
<context>
    <name>AuditorMgnUI</name>
    <message>
        <location filename="../AuditReports.cpp" line="38"/>
        <source>打印</source>
        <translation>Print</translation>
    </message>
    <message>
        <location filename="../AuditReports.cpp" line="39"/>
        <source>复印</source>
        <translation>Copy</translation>
    </message>
    <message>
        <location filename="../AuditReports.cpp" line="40"/>
        <source>扫描</source>
        <translation>Scan</translation>
    </message>
    <message>
        <location filename="../AuditReports.cpp" line="41"/>
        <source>传真</source>
        <translation>Fax</translation>
    </message>
    <message>
        <location filename="../AuditReports.cpp" line="42"/>
        <source>网络传真</source>
        <translation>Network fax</translation>
    </message>
    <message>
        <location filename="../AuditReports.cpp" line="43"/>
        <source>报告页</source>
        <translation>Report page</translation>
    </message>
    <message>
        <location filename="../AuditReports.cpp" line="70"/>
        <source>B5长边</source>
        <translation>B5 long edge</translation>
    </message>
    <message>
        <location filename="../AuditReports.cpp" line="71"/>
        <source>B6长边</source>
        <translation>B6 long edge</translation>
    </message>
    <message>
        <location filename="../AuditReports.cpp" line="75"/>
        <source>自定义</source>
        <translation>Custom</translation>
    </message>
    <message>
        <location filename="../AuditReports.cpp" line="83"/>
        <source>超级管理员</source>
        <translation>Super administrator</translation>
    </message>
    <message>
        <location filename="../AuditReports.cpp" line="84"/>
        <source>管理员</source>
        <translation>Administrator</translation>
    </message>
    <message>
        <location filename="../AuditReports.cpp" line="85"/>
        <source>审计员</source>
        <translation>Auditor</translation>
    </message>
    <message>
        <location filename="../AuditReports.cpp" line="88"/>
        <source>未知用户</source>
        <translation>Unknown user</translation>
    </message>
    <message>
        <location filename="../AuditReports.cpp" line="93"/>
        <source>打开</source>
        <translation>On</translation>
    </message>
    <message>
        <location filename="../AuditReports.cpp" line="93"/>
        <source>关掉</source>
        <translation>Off</translation>
    </message>
    <message>
        <location filename="../AuditReports.cpp" line="122"/>
        <source>完成</source>
        <translation>Completed</translation>
    </message>
    <message>
        <location filename="../AuditReports.cpp" line="123"/>
        <source>取消</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <location filename="../AuditReports.cpp" line="111"/>
        <source>时间,文印类别,端口,用户名,文档名,纸型,页数,结果</source>
        <translation>Time,Job kind,Port,User name,Document name,Paper,Pages,Result</translation>
    </message>
    <message>
        <location filename="../AuditReports.cpp" line="113"/>
        <source>设备权限, 用户权限, 复印权限</source>
        <translation>Machine whitelist, User whitelist, Copy function</translation>
    </message>
    <message>
        <location filename="../AuditReports.cpp" line="115"/>
        <source>登录时间, 登录用户, 登录权限</source>
        <translation>Login time, User, Role</translation>
    </message>
    <message>
        <location filename="../AuditReports.cpp" line="267"/>
        <source>从打印机读取日志失败，报告没有保存</source>
        <translation>Reading the log from the printer failed; the report was not saved</translation>
    </message>
    <message>
        <location filename="../AuditReports.cpp" line="269"/>
        <source>写文件失败，报告没有保存</source>
        <translation>Writing the file failed; the report was not saved</translation>
    </message>
    <message>
        <location filename="../AuditorMgnUI.cpp" line="40"/>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <location filename="../AuditorMgnUI.cpp" line="40"/>
        <source>用户名</source>
        <translation>User name</translation>
    </message>
    <message>
        <location filename="../AuditorMgnUI.cpp" line="40"/>
        <source>计算机名</source>
        <translation>Computer</translation>
    </message>
    <message>
        <location filename="../AuditorMgnUI.cpp" line="59"/>
        <source>打印日志</source>
        <translation>Print Log</translation>
    </message>
    <message>
        <location filename="../AuditorMgnUI.cpp" line="59"/>
        <source>读FW文件错误!</source>
        <translation>Reading the printer&apos;s log failed!</translation>
    </message>
    <message>
        <location filename="../AuditorMgnUI.cpp" line="121"/>
        <source>保存文件</source>
        <translation>Save File</translation>
    </message>
</context>
<context>
    <name>ChangePasswordDialog</name>
    <message>
        <location filename="../ChangePasswordDialog.cpp" line="17"/>
        <location filename="../ChangePasswordDialog.cpp" line="52"/>
        <source>密码修改</source>
        <translation>Change Password</translation>
    </message>
    <message>
        <location filename="../OwnPasswordChange.cpp" line="56"/>
        <source>请输入新密码</source>
        <translation>Enter the new password</translation>
    </message>
    <message>
        <location filename="../OwnPasswordChange.cpp" line="60"/>
        <source>请输入确认密码</source>
        <translation>Enter the confirmation</translation>
    </message>
    <message>
        <location filename="../OwnPasswordChange.cpp" line="64"/>
        <location filename="../cli/main.cpp" line="69"/>
        <source>输入的新密码和确认密码不相同</source>
        <translation>The new password and its confirmation differ</translation>
    </message>
</context>
<context>
    <name>DeviceAuthorizesUI</name>
    <message>
        <location filename="../DeviceAuthorizesUI.cpp" line="35"/>
        <source>搜索设备名</source>
        <translation>Search PC ID</translation>
    </message>
    <message>
        <location filename="../DeviceAuthorizesUI.cpp" line="36"/>
        <source>电脑设备号（PC ID）</source>
        <translation>PC ID</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="69"/>
        <source>添加设备</source>
        <translation>Add Machine</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="70"/>
        <source>添加设备不能超过512</source>
        <translation>The list cannot hold more than 512 machines</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="71"/>
        <source>不能输入相同电脑设备号（PC ID）</source>
        <translation>This PC ID is already listed</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="72"/>
        <source>请填电脑设备号（PC ID）</source>
        <translation>Enter the PC ID</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="73"/>
        <source>硬件设备号（HD ID) 长度不能超过64字符</source>
        <translation>The PC ID cannot be longer than 64 bytes</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="74"/>
        <source>设备名不能空字符</source>
        <translation>The PC ID cannot be only blanks</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="75"/>
        <source>添加白名单</source>
        <translation>Add to Whitelist</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="76"/>
        <source>添加设备失败       </source>
        <translation>The printer did not add the machine</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="77"/>
        <source>删除白名单</source>
        <translation>Delete from Whitelist</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="78"/>
        <source>删除设备失败       </source>
        <translation>The printer did not delete the machine; the entries from here on stay listed</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="79"/>
        <source>搜索设备</source>
        <translation>Search Machine</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="80"/>
        <source>设备名不存在       </source>
        <translation>No machine has this PC ID</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="81"/>
        <source>设备白名单错误       </source>
        <translation>A ticked entry has no PC ID or date</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="82"/>
        <source>请填处理器设备号（CPU ID）</source>
        <translation>Enter the CPU ID</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="83"/>
        <source>处理器设备号（CPU ID）长度不能超过64字符</source>
        <translation>The CPU ID cannot be longer than 64 bytes</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="263"/>
        <source>修改设备</source>
        <translation>Change Machine</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="264"/>
        <source>修改设备失败       </source>
        <translation>The printer did not change the machine</translation>
    </message>
</context>
<context>
    <name>FingerprinterToolDialog</name>
    <message>
        <location filename="../FingerprinterToolDialog.cpp" line="94"/>
        <location filename="../LoginInput.cpp" line="18"/>
        <location filename="../cli/main.cpp" line="130"/>
        <source>不能找到打印机</source>
        <translation>No printer found</translation>
    </message>
    <message>
        <location filename="../FingerprinterToolDialog.cpp" line="104"/>
        <location filename="../FingerprinterToolDialog.cpp" line="124"/>
        <location filename="../FingerprinterToolDialog.cpp" line="157"/>
        <location filename="../FingerprinterToolDialog.cpp" line="160"/>
        <source>登录</source>
        <translation>Log In</translation>
    </message>
    <message>
        <location filename="../FingerprinterToolDialog.cpp" line="144"/>
        <location filename="../cli/AdminSession.cpp" line="67"/>
        <source>指令发送失败，此帐户无法登陆!</source>
        <translation>A command could not be sent; this account cannot log in!</translation>
    </message>
    <message>
        <location filename="../FingerprinterToolDialog.cpp" line="157"/>
        <location filename="../cli/AdminSession.cpp" line="57"/>
        <source>登录失败           </source>
        <translation>Login failed</translation>
    </message>
    <message>
        <location filename="../FingerprinterToolDialog.cpp" line="160"/>
        <source>3次登录失败(密码或用户名错误)，已计入日志</source>
        <translation>Three failed logins (wrong user name or password); this has been logged</translation>
    </message>
    <message>
        <location filename="../FingerprinterToolDialog.cpp" line="163"/>
        <source>打开文件</source>
        <translation>Open File</translation>
    </message>
    <message>
        <location filename="../LoginInput.cpp" line="20"/>
        <source>请输入用户名</source>
        <translation>Enter the user name</translation>
    </message>
    <message>
        <location filename="../LoginInput.cpp" line="24"/>
        <source>用户名长度不能超过32个字符</source>
        <translation>The user name must not exceed 32 characters</translation>
    </message>
    <message>
        <location filename="../LoginInput.cpp" line="26"/>
        <source>用户名不能空字符</source>
        <translation>The user name must not be blank</translation>
    </message>
    <message>
        <location filename="../LoginInput.cpp" line="28"/>
        <source>请输入密码</source>
        <translation>Enter the password</translation>
    </message>
    <message>
        <location filename="../LoginInput.cpp" line="30"/>
        <source>密码长度不能超过16个字符</source>
        <translation>The password must not exceed 16 characters</translation>
    </message>
    <message>
        <location filename="../CommandFailure.cpp" line="19"/>
        <source>打印机正在使用中，请稍后再试</source>
        <translation>The printer is in use. Please try again later</translation>
    </message>
    <message>
        <location filename="../CommandFailure.cpp" line="20"/>
        <source>无法连接打印机，请检查打印机的连接和电源</source>
        <translation>The printer cannot be reached. Check its connection and power</translation>
    </message>
</context>
<context>
    <name>NormalUserAuthorizesUI</name>
    <message>
        <location filename="../NormalUserAuthorizesUI.cpp" line="14"/>
        <source>搜索用户名</source>
        <translation>Search user name</translation>
    </message>
    <message>
        <location filename="../NormalUserAuthorizesUI.cpp" line="15"/>
        <source>用户名</source>
        <translation>User name</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="101"/>
        <location filename="../WhitelistModel.cpp" line="107"/>
        <source>添加用户名</source>
        <translation>Add User</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="102"/>
        <source>添加用户名不能超过512位</source>
        <translation>The list cannot hold more than 512 users</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="103"/>
        <source>不能输入相同用户名</source>
        <translation>This user name is already listed</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="105"/>
        <source>用户名长度不能超过32字符</source>
        <translation>The user name cannot be longer than 32 bytes of UTF-8</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="106"/>
        <source>用户名不能空字符</source>
        <translation>The user name cannot be only blanks</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="108"/>
        <source>添加用户名失败</source>
        <translation>The printer did not add the user</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="109"/>
        <source>删除用户名</source>
        <translation>Delete User</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="110"/>
        <source>删除用户名失败       </source>
        <translation>The printer did not delete the user; the names from here on stay listed</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="111"/>
        <source>搜索用户</source>
        <translation>Search User</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="112"/>
        <source>用户名不存在</source>
        <translation>No user has this name</translation>
    </message>
</context>
<context>
    <name>OpenClose</name>
    <message>
        <location filename="../OpenClose.cpp" line="13"/>
        <source>开启</source>
        <translation>On</translation>
    </message>
    <message>
        <location filename="../OpenClose.cpp" line="15"/>
        <source>关闭</source>
        <translation>Off</translation>
    </message>
</context>
<context>
    <name>OwnPasswordPanel</name>
    <message>
        <location filename="../PasswordChangeUI.cpp" line="39"/>
        <source>修改密码</source>
        <translation>Change Password</translation>
    </message>
    <message>
        <location filename="../PasswordChangeUI.cpp" line="47"/>
        <location filename="../cli/AdminCommands.cpp" line="280"/>
        <source>修改密码失败       </source>
        <translation>The password could not be changed</translation>
    </message>
    <message>
        <location filename="../PasswordChangeUI.cpp" line="50"/>
        <source>修改密码成功       </source>
        <translation>The password has been changed</translation>
    </message>
</context>
<context>
    <name>PCInfoDialog</name>
    <message>
        <location filename="../PCInfoDialog.cpp" line="15"/>
        <source> 详细信息</source>
        <translation>Details</translation>
    </message>
</context>
<context>
    <name>PasswordChangeUI</name>
    <message>
        <location filename="../OwnPasswordChange.cpp" line="25"/>
        <source>密码长度不能超过16个字符</source>
        <translation>The password must not exceed 16 characters</translation>
    </message>
    <message>
        <location filename="../OwnPasswordChange.cpp" line="27"/>
        <source>密码长度不能小于6个字符</source>
        <translation>The password must have at least 6 characters</translation>
    </message>
    <message>
        <location filename="../OwnPasswordChange.cpp" line="35"/>
        <source>旧密码不能为空</source>
        <translation>Enter the old password</translation>
    </message>
    <message>
        <location filename="../OwnPasswordChange.cpp" line="39"/>
        <source>  旧密码错误  </source>
        <translation>Wrong old password</translation>
    </message>
    <message>
        <location filename="../OwnPasswordChange.cpp" line="41"/>
        <source>请输入新密码</source>
        <translation>Enter the new password</translation>
    </message>
    <message>
        <location filename="../OwnPasswordChange.cpp" line="45"/>
        <source>请输入确认密码</source>
        <translation>Enter the confirmation</translation>
    </message>
    <message>
        <location filename="../OwnPasswordChange.cpp" line="49"/>
        <source>确认密码错误</source>
        <translation>The confirmation does not match</translation>
    </message>
</context>
<context>
    <name>PathError</name>
    <message>
        <location filename="../PathErrorMessage.cpp" line="14"/>
        <source>权限不足，重新选择存放位置</source>
        <translation>Permission denied; choose another location</translation>
    </message>
    <message>
        <location filename="../PathErrorMessage.cpp" line="15"/>
        <source>路径名过程中存在太多的符号连接,重新选择存放位置</source>
        <translation>The path has too many symbolic links; choose another location</translation>
    </message>
    <message>
        <location filename="../PathErrorMessage.cpp" line="16"/>
        <source>路径名太长,重新选择存放位置</source>
        <translation>The path is too long; choose another location</translation>
    </message>
    <message>
        <location filename="../PathErrorMessage.cpp" line="17"/>
        <source>路径名中的目录不存在或是无效的符号连接,重新选择存放位置</source>
        <translation>A folder of the path does not exist or is a broken link; choose another location</translation>
    </message>
    <message>
        <location filename="../PathErrorMessage.cpp" line="18"/>
        <source>路径名中当作目录的组件并非目录,重新选择存放位置</source>
        <translation>A part of the path is not a folder; choose another location</translation>
    </message>
    <message>
        <location filename="../PathErrorMessage.cpp" line="19"/>
        <source>文件系统只读,重新选择存放位置</source>
        <translation>The file system is read-only; choose another location</translation>
    </message>
    <message>
        <location filename="../PathErrorMessage.cpp" line="20"/>
        <source>此目录不能存放文件,重新选择存放位置</source>
        <translation>Files cannot be stored in this folder; choose another location</translation>
    </message>
</context>
<context>
    <name>SecurityFuncSettingUI</name>
    <message>
        <location filename="../SecurityFuncSettingUI.cpp" line="91"/>
        <source>安全功能设置</source>
        <translation>Security Functions</translation>
    </message>
    <message>
        <location filename="../SecurityFuncSettingUI.cpp" line="91"/>
        <source>设置失败，安全功能保持原状</source>
        <translation>The printer did not take the change; the security function stays as it was</translation>
    </message>
</context>
<context>
    <name>SelectionFunctionDialog</name>
    <message>
        <location filename="../RoleFunctions.cpp" line="22"/>
        <location filename="../RoleFunctions.cpp" line="27"/>
        <source>只有审计员可以使用此功能</source>
        <translation>Only the auditor can use this function</translation>
    </message>
    <message>
        <location filename="../RoleFunctions.cpp" line="31"/>
        <source>审计员不能使用此功能</source>
        <translation>The auditor cannot use this function</translation>
    </message>
    <message>
        <location filename="../RoleFunctions.cpp" line="37"/>
        <source>安全管理工具</source>
        <translation>Security Management Tool</translation>
    </message>
    <message>
        <location filename="../RoleFunctions.cpp" line="23"/>
        <source>超级管理员不能使用此功能</source>
        <translation>The super administrator cannot use this function</translation>
    </message>
</context>
<context>
    <name>SelectionWindow</name>
    <message>
        <location filename="../SelectionWindow.cpp" line="39"/>
        <source>安全管理工具</source>
        <translation>Security Management Tool</translation>
    </message>
</context>
<context>
    <name>StatusTexts</name>
    <message>
        <location filename="../StatusTexts.cpp" line="29"/>
        <source>ResStr_Printing</source>
        <translation>Printing</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="30"/>
        <source>ResStr_WarmingUp</source>
        <translation>Warming up</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="31"/>
        <source>ResStr_Print_Cancelling</source>
        <translation>Cancelling the print job</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="32"/>
        <source>ResStr_Processing</source>
        <translation>Processing</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="33"/>
        <location filename="../StatusTexts.cpp" line="34"/>
        <source>ResStr_Copying</source>
        <translation>Copying</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="35"/>
        <source>ResStr_Copy_Cancelling</source>
        <translation>Cancelling the copy</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="36"/>
        <source>ResStr_ID_Card_Mode</source>
        <translation>ID card copy mode</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="37"/>
        <location filename="../StatusTexts.cpp" line="38"/>
        <source>ResStr_Scanning</source>
        <translation>Scanning</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="39"/>
        <source>ResStr_Scan_Cancelling</source>
        <translation>Cancelling the scan</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="40"/>
        <source>ResStr_Scanner_Busy</source>
        <translation>The scanner is busy</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="41"/>
        <source>ResStr_Toner_Near_End</source>
        <translation>The toner is low</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="42"/>
        <source>ResStr_Waiting_2nd_pages_when_print_manual_duplex_job</source>
        <translation>Turn the pages over and put them back for the second side</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="43"/>
        <source>ResStr_OPC_Near_End</source>
        <translation>The drum is near its end</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="44"/>
        <source>ResStr_Paper_Jam__Paper_Remained</source>
        <translation>Paper jam: paper remains inside</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="45"/>
        <source>ResStr_Paper_Jam__Nofeed</source>
        <translation>Paper jam: paper was not fed</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="46"/>
        <source>ResStr_Paper_Jam__Regist</source>
        <translation>Paper jam at the registration roller</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="47"/>
        <source>ResStr_Paper_Jam__Exit_NotReach</source>
        <translation>Paper jam: the paper did not reach the exit</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="48"/>
        <source>ResStr_Paper_Jam__Exit</source>
        <translation>Paper jam at the exit</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="49"/>
        <source>ResStr_Cover_Open</source>
        <translation>The cover is open</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="50"/>
        <source>ResStr_PDL_Memory_Overflow</source>
        <translation>The printer ran out of memory</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="51"/>
        <source>ResStr_No_Toner_Cartridge</source>
        <translation>No toner cartridge</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="52"/>
        <source>ResStr_Please_Replace_Toner</source>
        <translation>Please replace the toner cartridge</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="53"/>
        <source>ResStr_FW_Updating</source>
        <translation>Updating the firmware</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="54"/>
        <source>ResStr_Overheat</source>
        <translation>The printer is too hot</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="55"/>
        <source>ResStr_Polygon_Motor_on_timeout_error</source>
        <translation>Polygon motor start time-out</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="56"/>
        <source>ResStr_Polygon_Motor_off_timeout_error</source>
        <translation>Polygon motor stop time-out</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="57"/>
        <source>ResStr_Polygon_Motor_lock_signal_error</source>
        <translation>Polygon motor lock signal error</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="58"/>
        <source>ResStr_Beam_synchronize_error</source>
        <translation>Beam synchronisation error</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="59"/>
        <source>ResStr_Bias_leak</source>
        <translation>Bias leak</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="60"/>
        <source>ResStr_plate_action_error</source>
        <translation>Plate action error</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="61"/>
        <source>ResStr_Main_Motor_error</source>
        <translation>Main motor error</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="62"/>
        <source>ResStr_Fan_Motor_error</source>
        <translation>Fan motor error</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="63"/>
        <source>ResStr_Fuser_thermistor_error</source>
        <translation>Fuser thermistor error</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="64"/>
        <source>ResStr_Fuser_reload_error</source>
        <translation>Fuser reload error</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="65"/>
        <source>ResStr_High_temperature_soft_check_error</source>
        <translation>High temperature (soft check)</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="66"/>
        <source>ResStr_High_temperature_hard_check_error</source>
        <translation>High temperature (hard check)</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="67"/>
        <source>ResStr_Fuser_full_heater_error</source>
        <translation>Fuser heater error</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="68"/>
        <source>ResStr_Fuser_3times_jam_error</source>
        <translation>Three jams in the fuser</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="69"/>
        <source>ResStr_Low_voltage_fuser_reload_error</source>
        <translation>Low-voltage fuser reload error</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="70"/>
        <source>ResStr_Machine_thermistor_error</source>
        <translation>Machine thermistor error</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="71"/>
        <source>ResStr_Print_request_signal_doesnt_come</source>
        <translation>The print request signal did not come</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="72"/>
        <source>ResStr_USB_write_failed_during_scan_job_cancelling</source>
        <translation>USB write failed while cancelling the scan</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="73"/>
        <source>ResStr_NET_write_failed_during_scan_job_cancelling</source>
        <translation>Network write failed while cancelling the scan</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="74"/>
        <source>ResStr_Scanner_not_found_home_position</source>
        <translation>The scanner did not find its home position</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="75"/>
        <source>ResStr_Wireless_Dongle_Config_Fail</source>
        <translation>The wireless adapter could not be configured</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="76"/>
        <source>ResStr_Scan_Calibration_Error</source>
        <translation>Scan calibration error</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="79"/>
        <source>ResStr_Turn_off_the_printer__and_turn_it_on_again_Contact_customer_support_if_this_failure_is_repeated_SCxxx</source>
        <translation>Turn the printer off and on again. Contact customer support if this error comes back. </translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="82"/>
        <source>ResStr_Please_contact_customer_support__SCxxx</source>
        <translation>Please contact customer support. </translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="105"/>
        <source>ResStr_Turn_card_over_to_copy_the_reverse_</source>
        <translation>Turn the card over to copy its back</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="107"/>
        <source>ResStr_Place_Next_Page</source>
        <translation>Place the next page</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="111"/>
        <source>ResStr_Toner_End_ABC_Plus</source>
        <translation>The toner is empty. Replace the toner cartridge</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="111"/>
        <source>ResStr_Toner_End_ABC</source>
        <translation>The toner is empty</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="113"/>
        <source>ResStr_OPC_End_ABC_Plus</source>
        <translation>The drum has reached its end. Replace the drum</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="113"/>
        <source>ResStr_OPC_End_ABC</source>
        <translation>The drum has reached its end</translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="115"/>
        <source>ResStr_DMA_Error_SCxxx</source>
        <translation>Please contact customer support. </translation>
    </message>
    <message>
        <location filename="../StatusTexts.cpp" line="115"/>
        <source>ResStr_DMA_Error</source>
        <translation>DMA error</translation>
    </message>
</context>
<context>
    <name>WhitelistPanel</name>
    <message>
        <location filename="../WhitelistModel.cpp" line="340"/>
        <location filename="../WhitelistPanel.cpp" line="228"/>
        <source>保存文件</source>
        <translation>Save File</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="368"/>
        <source>写文件错误，列表没有导出</source>
        <translation>The file could not be written; the list was not exported</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="374"/>
        <location filename="../WhitelistPanel.cpp" line="239"/>
        <source>打开文件</source>
        <translation>Open File</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="377"/>
        <location filename="../WhitelistModel.cpp" line="382"/>
        <source>打开文件错误!</source>
        <translation>The file cannot be opened!</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="379"/>
        <source>文件太大，不是白名单文件</source>
        <translation>The file is too large to be a whitelist</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="393"/>
        <source>第%1行：%2</source>
        <translation>Line %1: %2</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="410"/>
        <source>格式错误（引号不成对）</source>
        <translation>format error (a quote is not closed)</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="416"/>
        <source>格式错误（字段数目不对）</source>
        <translation>format error (wrong number of fields)</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="425"/>
        <source>不是有效的UTF-8文本</source>
        <translation>not valid UTF-8 text</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="435"/>
        <source>名称为空</source>
        <translation>the name is empty</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="447"/>
        <source>日期时间格式错误</source>
        <translation>the date is not of the form yyyy.MM.dd_hh:mm:ss</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="461"/>
        <source>第%1行：%2，导入已停止</source>
        <translation>Line %1: %2; the import stopped there</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="475"/>
        <source>文件中没有白名单</source>
        <translation>The file holds no whitelist entries</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="476"/>
        <source>已导入%1项，已在列表中%2项，有错误的行%3行</source>
        <translation>%1 imported, %2 already listed, %3 lines with errors</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="483"/>
        <source>读文件(格式)错误!</source>
        <translation>File format errors:</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="486"/>
        <source>……另有%1行未导入</source>
        <translation>... and %1 more lines not imported</translation>
    </message>
    <message>
        <location filename="../WhitelistModel.cpp" line="488"/>
        <source>导入文件</source>
        <translation>Import File</translation>
    </message>
    <message>
        <location filename="../WhitelistPanel.cpp" line="64"/>
        <source>日期时间</source>
        <translation>Date and time</translation>
    </message>
</context>
<context>
    <name>zeltrak-admin</name>
    <message>
        <location filename="../cli/AdminOptions.cpp" line="82"/>
        <source>用法: zeltrak-admin [选项] 命令 [参数]
打印机: -p, --printer 队列 | --uri URI | --all
登录: -u, --user 用户名; --password-fd N | --password-file 文件 (否则在终端输入)
新密码: --new-password-fd N | --new-password-file 文件 (否则在终端输入两次)
输出: --json; -o, --output 文件 (审计报表); --verbose (显示连接的诊断信息)
命令:
  login-test
  accounts list|add 名称|delete 名称|passwd 名称 [--kind admin|auditor]
  machines list|add PCID|delete PCID...|modify PCID 新PCID|import 文件|export 文件 [--cpu-id ID]
  users list|add 名称|delete 名称...|import 文件|export 文件
  switches show|set machine-whitelist|user-whitelist|copy on|off
  audit print-log|login-log|settings
  password
退出状态: 0 完成, 1 打印机拒绝, 2 参数错误, 3 打印机不能连接或正忙
</source>
        <translation>Usage: zeltrak-admin [options] command [arguments]
Printer: -p, --printer queue | --uri URI | --all
Login: -u, --user name; --password-fd N | --password-file file (else asked on the terminal)
New password: --new-password-fd N | --new-password-file file (else asked twice on the terminal)
Output: --json; -o, --output file (audit reports); --verbose (the connection&apos;s diagnostics)
Commands:
  login-test
  accounts list|add name|delete name|passwd name [--kind admin|auditor]
  machines list|add PCID|delete PCID...|modify PCID new-PCID|import file|export file [--cpu-id ID]
  users list|add name|delete name...|import file|export file
  switches show|set machine-whitelist|user-whitelist|copy on|off
  audit print-log|login-log|settings
  password
Exit status: 0 done, 1 refused by the printer, 2 bad arguments, 3 printer unreachable or busy
</translation>
    </message>
    <message>
        <location filename="../cli/Secret.cpp" line="50"/>
        <source>不能打开密码文件 %1：%2</source>
        <translation>Cannot open the password file %1: %2</translation>
    </message>
    <message>
        <location filename="../cli/Secret.cpp" line="57"/>
        <source>密码文件 %1 不是普通文件</source>
        <translation>The password file %1 is not a regular file</translation>
    </message>
    <message>
        <location filename="../cli/Secret.cpp" line="59"/>
        <source>密码文件 %1 必须属于当前用户且权限为 0600</source>
        <translation>The password file %1 must belong to you and have mode 0600</translation>
    </message>
    <message>
        <location filename="../cli/Secret.cpp" line="61"/>
        <source>不能读取密码文件 %1</source>
        <translation>Cannot read the password file %1</translation>
    </message>
    <message>
        <location filename="../cli/Secret.cpp" line="72"/>
        <source>没有终端可以输入密码，请用 --password-fd 或 --password-file</source>
        <translation>No terminal to ask for the password: use --password-fd or --password-file</translation>
    </message>
    <message>
        <location filename="../cli/Secret.cpp" line="91"/>
        <source>不能从终端读取密码</source>
        <translation>Cannot read the password from the terminal</translation>
    </message>
    <message>
        <location filename="../cli/Secret.cpp" line="104"/>
        <source>不能从描述符 %1 读取密码</source>
        <translation>Cannot read the password from descriptor %1</translation>
    </message>
    <message>
        <location filename="../cli/AdminOptions.cpp" line="152"/>
        <source>描述符必须是非负整数</source>
        <translation>A descriptor must be a number of 0 or more</translation>
    </message>
    <message>
        <location filename="../cli/AdminOptions.cpp" line="155"/>
        <source>密码只能有一个来源</source>
        <translation>A password can come from one source only</translation>
    </message>
    <message>
        <location filename="../cli/AdminOptions.cpp" line="158"/>
        <source>请用 --printer、--uri 或 --all 中的一个指定打印机</source>
        <translation>Name the printer with one of --printer, --uri or --all</translation>
    </message>
    <message>
        <location filename="../cli/AdminOptions.cpp" line="160"/>
        <source>请用 --user 指定用户名</source>
        <translation>Name the user with --user</translation>
    </message>
    <message>
        <location filename="../cli/AdminOptions.cpp" line="164"/>
        <source>未知的命令</source>
        <translation>Unknown command</translation>
    </message>
    <message>
        <location filename="../cli/AdminOptions.cpp" line="167"/>
        <source>命令的参数数目不对</source>
        <translation>Wrong number of arguments for the command</translation>
    </message>
    <message>
        <location filename="../cli/AdminOptions.cpp" line="169"/>
        <source>这个命令不需要新密码</source>
        <translation>This command takes no new password</translation>
    </message>
    <message>
        <location filename="../cli/AdminOptions.cpp" line="171"/>
        <source>这个命令不写报表文件</source>
        <translation>This command writes no report file</translation>
    </message>
    <message>
        <location filename="../cli/AdminOptions.cpp" line="175"/>
        <source>--kind 只用于 accounts，值为 admin 或 auditor</source>
        <translation>--kind is for accounts only, with admin or auditor</translation>
    </message>
    <message>
        <location filename="../cli/AdminOptions.cpp" line="177"/>
        <source>--cpu-id 只用于 machines</source>
        <translation>--cpu-id is for machines only</translation>
    </message>
    <message>
        <location filename="../cli/AdminOptions.cpp" line="181"/>
        <source>switches set 需要功能名和 on 或 off</source>
        <translation>switches set needs a function name and on or off</translation>
    </message>
    <message>
        <location filename="../cli/AdminSession.cpp" line="41"/>
        <source>不能建立临时文件夹</source>
        <translation>Cannot make a temporary folder</translation>
    </message>
    <message>
        <location filename="../cli/AdminSession.cpp" line="96"/>
        <source>（打印机状态 %1）</source>
        <translation> (printer status %1)</translation>
    </message>
    <message>
        <location filename="../cli/AdminCommands.cpp" line="95"/>
        <source>列表中没有帐户 %1</source>
        <translation>No account %1 in the list</translation>
    </message>
    <message>
        <location filename="../cli/AdminCommands.cpp" line="134"/>
        <source>名称不能为空</source>
        <translation>The name may not be empty</translation>
    </message>
    <message>
        <location filename="../cli/AdminCommands.cpp" line="144"/>
        <location filename="../cli/AdminCommands.cpp" line="154"/>
        <source>列表中没有 %1</source>
        <translation>%1 is not in the list</translation>
    </message>
    <message>
        <location filename="../cli/AdminCommands.cpp" line="200"/>
        <source>设置安全功能失败</source>
        <translation>Switching the security function failed</translation>
    </message>
    <message>
        <location filename="../cli/AdminCommands.cpp" line="227"/>
        <source>读取审计日志失败</source>
        <translation>Reading the audit log failed</translation>
    </message>
    <message>
        <location filename="../cli/main.cpp" line="60"/>
        <source>新密码: </source>
        <translation>New password: </translation>
    </message>
    <message>
        <location filename="../cli/main.cpp" line="65"/>
        <source>确认新密码: </source>
        <translation>Confirm the new password: </translation>
    </message>
    <message>
        <location filename="../cli/main.cpp" line="109"/>
        <source>密码: </source>
        <translation>Password: </translation>
    </message>
</context>
</TS>
