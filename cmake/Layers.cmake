# Each library's layer, bottom to top; a library links only its own layer or lower, and never in a circle.
set(CV_LAYERS platform engine ui-base screens shell host test-support)

cv_layer(cv_platform platform)
cv_layer(cv_platform_crypto platform)
cv_layer(cv_platform_device platform)
cv_layer(cv_platform_foundation platform)
cv_layer(cv_platform_graphics platform)
cv_layer(cv_platform_kits platform)
cv_layer(cv_platform_media platform)
cv_layer(cv_platform_net platform)
cv_layer(cv_platform_store platform)
cv_layer(cv_platform_ui platform)
cv_layer(cv_platform_upnp platform)   # the UPnP kit on libupnp
cv_layer(cv_platform_web platform)

cv_layer(cv_account engine)
cv_layer(cv_apm engine)             # the performance agent: HTTP capture, page timing, event trail, crash reports
cv_layer(cv_backup engine)
cv_layer(cv_cloudapi engine)
cv_layer(cv_cmnlib engine)
cv_layer(cv_contacts engine)          # contacts backup: the address-book thread, vCards, the backup engine
cv_layer(cv_contacts_phone engine)    # phone numbers as people type them, beneath storage
cv_layer(cv_discovery engine)       # the message centre, marketing manager and page bridge; pages in cv_discovery_web
cv_layer(cv_files engine)
cv_layer(cv_groupspace engine)     # group spaces: request managers, feeds, tips; its screens are cv_groupspace_screens           # the cloud file facade; its screens are cv_files_browser and cv_files_screens
cv_layer(cv_media engine)
cv_layer(cv_photos engine)
cv_layer(cv_report engine)          # usage reporting: the XML, JSON and traffic reports, events, crash logs
cv_layer(cv_security engine)
cv_layer(cv_share engine)            # share links, direct shares and the upload share queue
cv_layer(cv_settings engine)          # the settings description reader, rows and value stores
cv_layer(cv_storage engine)
cv_layer(cv_transfer engine)
cv_layer(cv_ux engine)              # the analytics agent: handshake, records, cache, uploads
cv_layer(cv_adplatformsdk engine)   # the advertising SDK: cipher, device facts, ad server client, module, cache

cv_layer(cv_commonui ui-base)       # the list framework
cv_layer(cv_discovery_web ui-base)  # the in-app web page bases
cv_layer(cv_files_oper ui-base)     # the operation bar and its pop list, used by the list framework
cv_layer(cv_kesto ui-base)
cv_layer(cv_shell_base ui-base)
cv_layer(cv_share_base ui-base)     # the older title-bar segment switcher
cv_layer(cv_shell_tabs ui-base)     # the tab roots' bases and the top-left button that screens stand on

cv_layer(cv_account_screens screens)
cv_layer(cv_backup_screens screens)
cv_layer(cv_discovery_screens screens) # the activity pages
cv_layer(cv_contacts_screens screens)
cv_layer(cv_files_browser screens)
cv_layer(cv_files_screens screens)
cv_layer(cv_groupspace_screens screens)
cv_layer(cv_media_screens screens)   # the media players' screens, the music screens and the media lists
cv_layer(cv_photos_albums screens)
cv_layer(cv_photos_calendar screens)
cv_layer(cv_photos_tablet screens)
cv_layer(cv_photos_timeline screens)
cv_layer(cv_security_screens screens)  # the private space, the code screen, the Touch ID lock
cv_layer(cv_settings_screens screens) # the settings table, its screens and the settings screen
cv_layer(cv_share_screens screens)
cv_layer(cv_transfer_screens screens)
cv_layer(cv_viewers screens)
cv_layer(cv_adplatformsdk_screens screens)  # the banner, interstitial, full-screen and start-up views

cv_layer(cv_shell shell)
cv_layer(cv_report_hooks shell)     # the reporting hooks over the features of every layer

cv_layer(cv_host host)
cv_layer(cv_server host)            # the loopback emulator: only the host and the tests link it

cv_layer(cv_test_support test-support)
